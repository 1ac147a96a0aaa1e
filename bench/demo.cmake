# The demo form: cold start to the first frame, full repaint, one button frame; zlib and memcpy
# as peers.
if(TARGET veneer_demo AND ZLIB_FOUND)
  veneer_bench(demo SOURCES ${CMAKE_CURRENT_LIST_DIR}/demo_bench.cpp DEPS veneer::demo ZLIB::ZLIB)
endif()
