# levelgen: the offline tool (tools/levelgen) around the generator and solver of board/levelgen.
# The library holds everything of the tool but main(), so the tests can call it directly.
file(GLOB LEVELGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/levelgen/*.cpp)
list(FILTER LEVELGEN_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(levelgen_lib STATIC ${LEVELGEN_SOURCES})
# The tools' row of the layer table: platform, art, audio and board.
gridhaven_layer_uses(tools GRIDHAVEN_TOOL_LAYERS)
list(TRANSFORM GRIDHAVEN_TOOL_LAYERS PREPEND gridhaven_)
target_link_libraries(levelgen_lib PUBLIC ${GRIDHAVEN_TOOL_LAYERS})

add_executable(levelgen ${CMAKE_CURRENT_SOURCE_DIR}/tools/levelgen/main.cpp)
target_link_libraries(levelgen PRIVATE levelgen_lib)
