# The container's paint pass beside memcpy and pixman.
if(PIXMAN_FOUND)
  veneer_bench(framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/framework_bench.cpp
               DEPS veneer::framework veneer::display PkgConfig::PIXMAN)
endif()
