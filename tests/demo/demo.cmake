# test_demo runs the demo program in a real window and on the headless display.
if(TARGET test_demo AND TARGET veneer-demo)
  add_dependencies(test_demo veneer-demo)
  target_compile_definitions(test_demo PRIVATE VENEER_DEMO="$<TARGET_FILE:veneer-demo>"
                             VENEER_SDL_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/platform/display/sdl_lsan.supp")
endif()
