# BitBlt from a memory DC to a window DC and its presentation on the headless display, beside
# memcpy of the same bytes.
veneer_bench(wm SOURCES ${CMAKE_CURRENT_LIST_DIR}/wm_bench.cpp DEPS veneer::display veneer::wm veneer::gdi)
