# artsheet: contact sheets of every sprite and WAV files of every sound, for looking at
# and listening to the generated art.
add_executable(artsheet ${CMAKE_CURRENT_SOURCE_DIR}/tools/artsheet/main.cpp)
target_link_libraries(artsheet PRIVATE gridhaven_core)
