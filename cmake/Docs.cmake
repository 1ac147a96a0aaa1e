# The API reference. `docs` writes HTML to docs/api/ from the public headers of dib/, framework/,
# controls/ and platform/. `docs-check` runs Doxygen over the folders of VENEER_DOCS_CHECKED with
# every warning (an undocumented public class or member included) an error, and writes nothing.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  return()
endif()

set(VENEER_DOCS_FOLDERS dib framework controls platform)
# The folders whose public headers are fully documented; docs-check keeps them so.
set(VENEER_DOCS_CHECKED dib framework controls platform)

get_property(all_public_headers GLOBAL PROPERTY VENEER_PUBLIC_HEADERS)
function(veneer_docs_headers out)
  set(selected "")
  foreach(header IN LISTS all_public_headers)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
    foreach(folder IN LISTS ARGN)
      if(rel MATCHES "^${folder}/")
        list(APPEND selected ${header})
      endif()
    endforeach()
  endforeach()
  # The main page and the namespace's comment.
  list(APPEND selected ${PROJECT_SOURCE_DIR}/docs/reference.dox)
  list(JOIN selected " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

veneer_docs_headers(VENEER_DOCS_INPUT ${VENEER_DOCS_FOLDERS})
set(VENEER_DOCS_OUTPUT ${PROJECT_SOURCE_DIR}/docs/api)
set(VENEER_DOCS_HTML YES)
set(VENEER_DOCS_XML NO)
set(VENEER_DOCS_WARN_AS_ERROR NO)
configure_file(docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
add_custom_target(docs
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VENEER_DOCS_OUTPUT}
  COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "API reference in docs/api/"
  VERBATIM)

veneer_docs_headers(VENEER_DOCS_INPUT ${VENEER_DOCS_CHECKED})
set(VENEER_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs-check)
# Doxygen wants one output; XML is the cheapest.
set(VENEER_DOCS_HTML NO)
set(VENEER_DOCS_XML YES)
set(VENEER_DOCS_WARN_AS_ERROR FAIL_ON_WARNINGS)
configure_file(docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile.check @ONLY)
add_custom_target(docs-check
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VENEER_DOCS_OUTPUT}
  COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile.check
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Doxygen over the public headers of ${VENEER_DOCS_CHECKED}, warnings as errors"
  VERBATIM)
