# Stored forms of the framework's classes, read, shown, clicked, dragged, tabbed and freed headless.
veneer_fuzz(form_framework SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_framework.cpp
            DEPS veneer::framework veneer::display)
