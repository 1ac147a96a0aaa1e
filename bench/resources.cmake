# Loading and writing a form of 32 stored images (the demo's sizes, cmGood containers) beside
# zlib on the same pixels and memcpy.
if(ZLIB_FOUND)
  veneer_bench(resources SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/resources_bench.cpp
               DEPS veneer::resources ZLIB::ZLIB)
endif()
