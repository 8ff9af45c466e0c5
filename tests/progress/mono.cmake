# The save-file interop test: Mono's own binary formatter reads what we write and writes what we
# read (see tests/progress/mono/save_interop.cpp). Skipped, not failed, when mcs is not installed.
find_program(GRIDHAVEN_MCS mcs)
find_program(GRIDHAVEN_MONO mono)

add_executable(gridhaven_save_interop ${CMAKE_CURRENT_LIST_DIR}/mono/save_interop.cpp)
target_link_libraries(gridhaven_save_interop PRIVATE gridhaven_core)

add_test(NAME save_mono_interop
  COMMAND gridhaven_save_interop
    --mcs "${GRIDHAVEN_MCS}" --mono "${GRIDHAVEN_MONO}"
    --source ${CMAKE_CURRENT_LIST_DIR}/mono/SaveProbe.cs
    --work ${CMAKE_CURRENT_BINARY_DIR}/save_mono_interop)
set_tests_properties(save_mono_interop PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
