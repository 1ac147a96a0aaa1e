# Shared build settings and the helpers every folder uses.

add_library(veneer_options INTERFACE)
target_compile_options(veneer_options INTERFACE -Wall -Wextra)
if(VENEER_WERROR)
  target_compile_options(veneer_options INTERFACE -Werror)
endif()
if(VENEER_SANITIZE)
  target_compile_options(veneer_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(veneer_options INTERFACE -fsanitize=address,undefined)
endif()
if(VENEER_FUZZ)
  # Every library is instrumented for coverage; only the fuzz executables link the driver.
  target_compile_options(veneer_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-omit-frame-pointer)
  target_link_options(veneer_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(veneer_options INTERFACE ${PROJECT_SOURCE_DIR})

include(GNUInstallDirs)

# Installed headers keep the source tree's layout below include/veneer, so the project's own
# includes ("platform/core/Object.h") resolve there and users write <veneer/controls/...>.
set(VENEER_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/veneer)
set(VENEER_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/veneer)
set_property(GLOBAL PROPERTY VENEER_LIBRARIES "")
set_property(GLOBAL PROPERTY VENEER_PUBLIC_HEADERS "")

# Installed programs and shared libraries find the libraries relative to where they are installed,
# so a prefix needs no LD_LIBRARY_PATH and can be moved.
if(UNIX AND NOT APPLE)
  set(VENEER_LIBRARY_RPATH "$ORIGIN")
  file(RELATIVE_PATH veneer_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(VENEER_PROGRAM_RPATH "$ORIGIN/${veneer_bin_to_lib}")
elseif(APPLE)
  set(VENEER_LIBRARY_RPATH "@loader_path")
  file(RELATIVE_PATH veneer_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(VENEER_PROGRAM_RPATH "@loader_path/${veneer_bin_to_lib}")
else()
  set(VENEER_LIBRARY_RPATH "")
  set(VENEER_PROGRAM_RPATH "")
endif()

# veneer_library(<name> [DEPS targets...] [PRIVATE_DEPS targets...] [INTERNAL_HEADERS files...])
# One library per folder, made of every .cpp in the folder (not recursive); static unless
# BUILD_SHARED_LIBS is on. The target is veneer_<name>, aliased veneer::<name>, and installed
# and exported as veneer::<name> with the folder's headers, except those named in
# INTERNAL_HEADERS and those ending in Private.h or Internal.h, which the library keeps to itself.
function(veneer_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;INTERNAL_HEADERS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(install_includes $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
                       $<INSTALL_INTERFACE:${VENEER_INSTALL_INCLUDEDIR}>)
  if(srcs)
    add_library(veneer_${name} ${srcs})
    target_link_libraries(veneer_${name} PUBLIC $<BUILD_INTERFACE:veneer_options> ${ARG_DEPS}
                                         PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_features(veneer_${name} PUBLIC cxx_std_20)
    target_include_directories(veneer_${name} PUBLIC ${install_includes})
  else()
    add_library(veneer_${name} INTERFACE)
    target_link_libraries(veneer_${name} INTERFACE $<BUILD_INTERFACE:veneer_options> ${ARG_DEPS})
    target_compile_features(veneer_${name} INTERFACE cxx_std_20)
    target_include_directories(veneer_${name} INTERFACE ${install_includes})
  endif()
  set_target_properties(veneer_${name} PROPERTIES EXPORT_NAME ${name})
  if(srcs)
    # Shared: libveneer_<name>.so.<major> as its SONAME, and the installed libraries find each
    # other beside themselves.
    set_target_properties(veneer_${name} PROPERTIES VERSION ${PROJECT_VERSION}
                          SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "${VENEER_LIBRARY_RPATH}")
  endif()
  add_library(veneer::${name} ALIAS veneer_${name})

  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(public_headers "")
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
    if(NOT file IN_LIST ARG_INTERNAL_HEADERS AND NOT file MATCHES "(Private|Internal)\\.h$")
      list(APPEND public_headers ${header})
    endif()
  endforeach()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  install(FILES ${public_headers} DESTINATION ${VENEER_INSTALL_INCLUDEDIR}/${folder})
  install(TARGETS veneer_${name} EXPORT veneerTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY VENEER_LIBRARIES veneer_${name})
  set_property(GLOBAL APPEND PROPERTY VENEER_PUBLIC_HEADERS ${public_headers})
endfunction()

# veneer_test(<name> DIR <folder under tests/> [DEPS targets...])
# One gtest binary test_<name> of every .cpp in the folder, registered with CTest.
function(veneer_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE veneer_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    VENEER_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VENEER_TEST_DIR="${dir}"
    $<$<BOOL:${VENEER_E2E_REQUIRED}>:VENEER_E2E_REQUIRED=1>
    $<$<BOOL:${VENEER_CORPUS_REQUIRED}>:VENEER_CORPUS_REQUIRED=1>)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VENEER_DISPLAY=headless")
endfunction()
