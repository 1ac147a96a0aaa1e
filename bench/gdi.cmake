# Block transfers between device contexts side by side with memcpy of the same bytes.
veneer_bench(gdi SOURCES ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp DEPS veneer::gdi)
