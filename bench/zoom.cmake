# Presentation at a zoom: the demo window at 2x and 1.5x, one button frame at 2x, and a full
# repaint presented at 2x, beside memcpy of the device-sized pixels.
if(TARGET veneer_demo)
  veneer_bench(zoom SOURCES ${CMAKE_CURRENT_LIST_DIR}/zoom_bench.cpp DEPS veneer::demo veneer::display)
endif()
