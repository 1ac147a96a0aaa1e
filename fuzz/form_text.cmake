# The text form parser: text to component stream, checked by converting the stream back.
veneer_fuzz(form_text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_text.cpp DEPS veneer::core)
