# The level generator's own tests and the shipped-level checks call into levelgen's library.
target_link_libraries(gridhaven_tests PRIVATE levelgen_lib)

add_test(NAME levelgen_cli COMMAND ${CMAKE_COMMAND} -DLEVELGEN=$<TARGET_FILE:levelgen>
         -P ${CMAKE_CURRENT_LIST_DIR}/levelgen_cli.cmk)
