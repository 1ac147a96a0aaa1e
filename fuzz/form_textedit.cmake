# Bounds written back into text forms: any text with edits of the objects it names.
veneer_fuzz(form_textedit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_textedit.cpp DEPS veneer::tools)
