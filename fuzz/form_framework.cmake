# Stored forms of the framework's classes and the controls on them, read, shown, clicked,
# dragged, tabbed and freed headless.
veneer_fuzz(form_framework SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_framework.cpp
            DEPS veneer::controls veneer::display)
