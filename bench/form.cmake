# Reading and writing a form stream full of binary properties, and its text conversion, beside
# memcpy of the same bytes.
veneer_bench(form SOURCES ${CMAKE_CURRENT_LIST_DIR}/form_bench.cpp DEPS veneer::core)
