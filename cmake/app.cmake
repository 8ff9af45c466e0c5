# The desktop game: the SDL2 backend library and the `gridhaven` executable.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)

file(GLOB GRIDHAVEN_SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/sdl/*.cpp)
gridhaven_layer(platform/sdl ${GRIDHAVEN_SDL_SOURCES})
gridhaven_layer_link(platform/sdl PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_MIXER)
add_library(gridhaven_sdl ALIAS gridhaven_platform_sdl)

# The build's own assets folder: the source assets plus the font, so a build folder
# runs on its own. Refreshed on every build.
set(GRIDHAVEN_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVuSans.ttf is found")
set(GRIDHAVEN_BUILD_ASSETS ${CMAKE_BINARY_DIR}/assets)
add_custom_target(gridhaven_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/assets ${GRIDHAVEN_BUILD_ASSETS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GRIDHAVEN_BUILD_ASSETS}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GRIDHAVEN_FONT_DIR}/DejaVuSans.ttf
          ${GRIDHAVEN_FONT_DIR}/DejaVuSans-Bold.ttf ${GRIDHAVEN_BUILD_ASSETS}/fonts/
  COMMENT "Copying the assets and the font into the build")

file(GLOB GRIDHAVEN_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
# The web program's main() is the web build's (platform/web/CMakeLists.txt).
list(FILTER GRIDHAVEN_APP_SOURCES EXCLUDE REGEX "/app/web_main\\.cpp$")
add_executable(gridhaven ${GRIDHAVEN_APP_SOURCES})
target_link_libraries(gridhaven PRIVATE gridhaven_core gridhaven_sdl)
add_dependencies(gridhaven gridhaven_assets)
