# DrawText of one label-sized line into a 32-bit memory DC, beside pixman compositing the same
# glyphs and memcpy of the same cell.
if(PIXMAN_FOUND)
  veneer_bench(text SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp DEPS veneer::gdi PkgConfig::PIXMAN)
endif()
