# The SDL frame benchmark: a program of its own (it needs the SDL backend, which the
# plain benchmarks in bench/ do not link), written into bench/ beside them so that
# `make bench` runs it too.
if(GRIDHAVEN_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(sdl_frame_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/sdl/frame_bench_main.cpp)
  target_link_libraries(sdl_frame_bench PRIVATE gridhaven_sdl benchmark::benchmark)
  add_dependencies(sdl_frame_bench gridhaven_assets)
  set_target_properties(sdl_frame_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
