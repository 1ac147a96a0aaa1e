# Reassembling the demo's skin after one PNG changed, with the cache the preview keeps, beside a
# cold assembly of the same skin.
if(TARGET demo_form)
  veneer_bench(assemble SOURCES ${CMAKE_CURRENT_LIST_DIR}/assemble_bench.cpp DEPS veneer::tools)
  target_compile_definitions(bench_assemble PRIVATE VENEER_DEMO_ART="${CMAKE_BINARY_DIR}/demo/art-out")
  add_dependencies(bench_assemble demo_form)
endif()
