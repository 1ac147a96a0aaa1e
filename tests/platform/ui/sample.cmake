# test_ui runs the panel sample as a program, headless and in a real window.
if(TARGET test_ui AND TARGET veneer-panel-sample)
  add_dependencies(test_ui veneer-panel-sample)
  target_compile_definitions(test_ui PRIVATE VENEER_PANEL_SAMPLE="$<TARGET_FILE:veneer-panel-sample>")
endif()
