# A form's window shape: the "FormShape" value read by the shaper and applied to a window, and a
# stored form holding a shaper.
veneer_fuzz(form_shape SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_shape.cpp DEPS veneer::controls veneer::display)
