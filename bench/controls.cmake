# Control paints: the magnifier's lens beside the same work done with pixman, the slider beside
# memcpy of its frame.
if(PIXMAN_FOUND)
  veneer_bench(controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp DEPS veneer::controls PkgConfig::PIXMAN)
endif()
