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
