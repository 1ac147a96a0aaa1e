# The palette's lookup table (envelope build against the plain per-cell scan) and 8-bit output
# (table lookups against the device layer's nearest-colour block transfer).
veneer_bench(palette SOURCES ${CMAKE_CURRENT_LIST_DIR}/palette_bench.cpp DEPS veneer::dib veneer::framework veneer::display)
