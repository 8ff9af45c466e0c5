# The SDL backend's tests run inside the one test program, on SDL's offscreen video
# and dummy audio drivers, with the font copied into the build's assets.
target_link_libraries(gridhaven_tests PRIVATE gridhaven_sdl PkgConfig::SDL2_IMAGE)
add_dependencies(gridhaven_tests gridhaven_assets)
target_compile_definitions(gridhaven_tests PRIVATE GRIDHAVEN_BUILD_ASSETS="${GRIDHAVEN_BUILD_ASSETS}")
