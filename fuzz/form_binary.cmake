veneer_fuzz(form_binary SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/form_binary.cpp DEPS veneer::core)
