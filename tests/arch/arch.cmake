# The dependency rule: every #include "..." of the source folders is checked against the
# layer table in include_rules.txt (see docs/architecture.md). The checker is tried on
# small trees first, so that a checker that lets everything through fails too.
add_executable(include_check ${CMAKE_CURRENT_LIST_DIR}/include_check.cpp)
add_test(NAME include_rules
         COMMAND include_check ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/include_rules.txt)
add_test(NAME include_check_cases
         COMMAND ${CMAKE_COMMAND} -DCHECK=$<TARGET_FILE:include_check>
                 -DWORK=${CMAKE_BINARY_DIR}/tests/arch/cases
                 -P ${CMAKE_CURRENT_LIST_DIR}/include_check_cases.cmk)

# The same table holds at the link: every layer is linked on its own against only the
# layers it may use (cmake/layers/layers.cmake). These two probes show that the link check
# refuses a call into a layer above and accepts the same call where the table allows it.
if(TARGET gridhaven_board_linkcheck)
  foreach(probe IN ITEMS board progress)
    add_library(gridhaven_link_probe_${probe} SHARED EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/link_probe.cpp)
    target_link_options(gridhaven_link_probe_${probe} PRIVATE LINKER:--no-undefined)
    set_target_properties(gridhaven_link_probe_${probe} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layercheck)
    target_link_libraries(gridhaven_link_probe_${probe} PRIVATE gridhaven_${probe})
  endforeach()
  add_test(NAME link_rules_refuse_upward_call
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target gridhaven_link_probe_board)
  set_tests_properties(link_rules_refuse_upward_call PROPERTIES
    PASS_REGULAR_EXPRESSION "undefined reference to `gh::MaxHeartsInForce\\(\\)'")
  add_test(NAME link_rules_allow_table_call
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target gridhaven_link_probe_progress)
  set_tests_properties(link_rules_allow_table_call PROPERTIES RESOURCE_LOCK layer_link_probes)
  set_tests_properties(link_rules_refuse_upward_call PROPERTIES RESOURCE_LOCK layer_link_probes)
endif()

# The naming rules of .clang-tidy, over the program's sources through this build's compile
# commands; the names still tolerated are listed in naming_exceptions.txt.
find_program(GRIDHAVEN_RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14 run-clang-tidy.py)
cmake_host_system_information(RESULT GRIDHAVEN_TIDY_JOBS QUERY NUMBER_OF_LOGICAL_CORES)
add_test(NAME naming_rules
         COMMAND ${CMAKE_COMMAND} -DTIDY=${GRIDHAVEN_RUN_CLANG_TIDY} -DBUILD=${CMAKE_BINARY_DIR}
                 -DSOURCE=${CMAKE_SOURCE_DIR} -DEXCEPTIONS=${CMAKE_CURRENT_LIST_DIR}/naming_exceptions.txt
                 -DJOBS=${GRIDHAVEN_TIDY_JOBS} -P ${CMAKE_CURRENT_LIST_DIR}/naming_check.cmk)
set_tests_properties(naming_rules PROPERTIES TIMEOUT 1200)
add_test(NAME naming_check_cases
         COMMAND ${CMAKE_COMMAND} -DCHECKER=${CMAKE_CURRENT_LIST_DIR}/naming_check.cmk
                 -DWORK=${CMAKE_BINARY_DIR}/tests/arch
                 -P ${CMAKE_CURRENT_LIST_DIR}/naming_check_cases.cmk)
