veneer_fuzz(gdi_region SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gdi_region.cpp DEPS veneer::gdi)
