# The SDL benchmarks (frames, text with the real font): programs of their own (it needs the SDL backend, which the
# plain benchmarks in bench/ do not link), written into bench/ beside them so that
# `make bench` runs it too.
if(GRIDHAVEN_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(sdl_frame_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/sdl/frame_bench_main.cpp)
  target_link_libraries(sdl_frame_bench PRIVATE gridhaven_core gridhaven_sdl benchmark::benchmark)
  target_compile_definitions(sdl_frame_bench PRIVATE GRIDHAVEN_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}/bench")
  add_dependencies(sdl_frame_bench gridhaven_assets)
  set_target_properties(sdl_frame_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_executable(sdl_text_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/sdl/text_bench_main.cpp)
  target_link_libraries(sdl_text_bench PRIVATE gridhaven_core gridhaven_sdl benchmark::benchmark)
  target_compile_definitions(sdl_text_bench PRIVATE
    GRIDHAVEN_FONT_FILE="${GRIDHAVEN_BUILD_ASSETS}/fonts/DejaVuSans.ttf"
    GRIDHAVEN_BOLD_FONT_FILE="${GRIDHAVEN_BUILD_ASSETS}/fonts/DejaVuSans-Bold.ttf")
  add_dependencies(sdl_text_bench gridhaven_assets)
  set_target_properties(sdl_text_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
