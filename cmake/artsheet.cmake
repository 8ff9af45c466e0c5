# artsheet: contact sheets of every sprite and WAV files of every sound, for looking at
# and listening to the generated art.
add_executable(artsheet ${CMAKE_CURRENT_SOURCE_DIR}/tools/artsheet/main.cpp)
gridhaven_layer_uses(tools GRIDHAVEN_TOOL_LAYERS)
list(TRANSFORM GRIDHAVEN_TOOL_LAYERS PREPEND gridhaven_)
target_link_libraries(artsheet PRIVATE ${GRIDHAVEN_TOOL_LAYERS})
