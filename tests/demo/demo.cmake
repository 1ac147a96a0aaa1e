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
