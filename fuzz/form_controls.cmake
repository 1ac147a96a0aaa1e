# Stored forms holding the controls (slider, knob, image control, magnifier) in a container,
# shown on the headless display and driven with the mouse, the keys and the virtual clock.
veneer_fuzz(form_controls SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_controls.cpp
            DEPS veneer::controls veneer::display)
