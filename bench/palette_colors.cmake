# The colours of `veneer palette build --colors` for the demo's artwork, chosen by libimagequant
# and by the tool's median cut: the time of each and the colour error of the 8-bit road.
if(TARGET veneer_demo AND TARGET demo_form)
  veneer_bench(palette_colors SOURCES ${CMAKE_CURRENT_LIST_DIR}/palette_colors_bench.cpp
               DEPS veneer::demo veneer::tools)
  target_compile_definitions(bench_palette_colors PRIVATE
    VENEER_DEMO_SHEET="${CMAKE_BINARY_DIR}/demo/art-out/sheet.png")
  add_dependencies(bench_palette_colors demo_form)
endif()
