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

# veneer_library(<name> [DEPS targets...] [PRIVATE_DEPS targets...])
# One static library per folder, made of every .cpp in the folder (not recursive).
# The target is veneer_<name>, aliased veneer::<name>.
function(veneer_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(veneer_${name} STATIC ${srcs})
    target_link_libraries(veneer_${name} PUBLIC veneer_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(veneer_${name} INTERFACE)
    target_link_libraries(veneer_${name} INTERFACE veneer_options ${ARG_DEPS})
  endif()
  add_library(veneer::${name} ALIAS veneer_${name})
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
    $<$<BOOL:${VENEER_E2E_REQUIRED}>:VENEER_E2E_REQUIRED=1>)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VENEER_DISPLAY=headless")
endfunction()
