# Row combiners and resamplers side by side with memcpy and pixman.
if(PIXMAN_FOUND)
  veneer_bench(dib SOURCES ${CMAKE_CURRENT_LIST_DIR}/dib_bench.cpp DEPS veneer::dib PkgConfig::PIXMAN)
endif()
