# The level generator's own tests and the shipped-level checks call into levelgen's library.
target_link_libraries(gridhaven_tests PRIVATE levelgen_lib)
