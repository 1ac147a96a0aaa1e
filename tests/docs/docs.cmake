# The C++ program of docs/skins.md, cut out of the page at configure time and built as written,
# so the page cannot show code that does not compile. Its <veneer/...> includes resolve through
# a link to the source tree, as they resolve below include/ of an installed prefix.
set(skins_page ${PROJECT_SOURCE_DIR}/docs/skins.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${skins_page})
file(READ ${skins_page} page)
string(REGEX MATCH "```cpp\n([^`]*)```" _ "${page}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "docs/skins.md holds no ```cpp block")
endif()
set(docs_dir ${CMAKE_CURRENT_BINARY_DIR}/docs)
file(MAKE_DIRECTORY ${docs_dir}/include)
file(CREATE_LINK ${PROJECT_SOURCE_DIR} ${docs_dir}/include/veneer SYMBOLIC)
file(CONFIGURE OUTPUT ${docs_dir}/skins_example.cpp CONTENT "${CMAKE_MATCH_1}" @ONLY)
add_executable(docs_skins_example ${docs_dir}/skins_example.cpp)
target_include_directories(docs_skins_example PRIVATE ${docs_dir}/include)
target_link_libraries(docs_skins_example PRIVATE veneer_options veneer::controls veneer::display)
