# test_framework runs the framework sample as a program, headless and in a real window.
if(TARGET test_framework AND TARGET veneer-framework-sample)
  add_dependencies(test_framework veneer-framework-sample)
  target_compile_definitions(test_framework PRIVATE VENEER_FRAMEWORK_SAMPLE="$<TARGET_FILE:veneer-framework-sample>")
endif()
