# Stored forms of the toolkit's own classes, read, shown, driven by input and freed headless.
veneer_fuzz(form_toolkit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_toolkit.cpp
            DEPS veneer::ui veneer::display)
