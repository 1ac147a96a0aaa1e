# test_demo runs the demo program in a real window and on the headless display.
if(TARGET test_demo AND TARGET veneer-demo)
  add_dependencies(test_demo veneer-demo)
  target_compile_definitions(test_demo PRIVATE VENEER_DEMO="$<TARGET_FILE:veneer-demo>"
                             VENEER_SDL_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/platform/display/sdl_lsan.supp")
endif()
# and the samples beside it, for the command line they share.
if(TARGET test_demo AND TARGET veneer-wm-sample AND TARGET veneer-panel-sample AND TARGET veneer-framework-sample)
  add_dependencies(test_demo veneer-wm-sample veneer-panel-sample veneer-framework-sample)
  target_compile_definitions(test_demo PRIVATE VENEER_WM_SAMPLE="$<TARGET_FILE:veneer-wm-sample>"
                             VENEER_PANEL_SAMPLE="$<TARGET_FILE:veneer-panel-sample>"
                             VENEER_FRAMEWORK_SAMPLE="$<TARGET_FILE:veneer-framework-sample>")
endif()
# The demo and the samples take their words as UTF-8 (on Windows, from the wide command line).
string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
foreach(program veneer-demo veneer-wm-sample veneer-panel-sample veneer-framework-sample)
  if(TARGET ${program})
    add_test(NAME ${program}_utf8_arguments
             COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${program}>" "-DEMULATOR=${emulator}"
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/utf8-arguments/${program}
                     -P ${CMAKE_CURRENT_LIST_DIR}/Utf8Arguments.cmake)
  endif()
endforeach()
