# `cmake --build build --target tidy`: the naming check of .clang-tidy over the program's
# sources (not the tests), through the compile commands of this build, printing every report.
# The CTest naming_rules (tests/arch/arch.cmake) runs the same check and holds it against the
# names still tolerated in tests/arch/naming_exceptions.txt.
find_program(GRIDHAVEN_RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14 run-clang-tidy.py)
if(GRIDHAVEN_RUN_CLANG_TIDY)
  add_custom_target(tidy
    COMMAND ${GRIDHAVEN_RUN_CLANG_TIDY} -quiet -p ${CMAKE_BINARY_DIR} -j 4
            "${CMAKE_SOURCE_DIR}/(app|art|audio|board|dialogs|flow|localization|menus|platform|progress|scenes|services|tools)/"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "clang-tidy naming check"
    VERBATIM USES_TERMINAL)
endif()
