# Stored forms of the framework's classes and the controls on it, read, shown, clicked, dragged,
# tabbed and freed headless.
veneer_fuzz(form_framework SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_framework.cpp
            DEPS veneer::framework veneer::controls veneer::display)
