# Stored forms with palettes and containers, shown on an 8-bit headless screen, written and read.
veneer_fuzz(form_palette SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_palette.cpp
            DEPS veneer::framework veneer::display)
