# Animation frames of a button and fade steps of a label, timer tick to pixels on the window,
# beside CombineAlpha of the same size and pixman compositing the label's glyphs.
if(PIXMAN_FOUND)
  veneer_bench(animated SOURCES ${CMAKE_CURRENT_LIST_DIR}/animated_bench.cpp
               DEPS veneer::controls veneer::display PkgConfig::PIXMAN)
endif()
