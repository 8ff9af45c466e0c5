# End-to-end runs of the real game: every tests/e2e/*.script is played by
# `gridhaven --headless --script FILE` (SDL's offscreen video, dummy audio, fixed time
# step) and passes when the game exits with status 0. Add a .script file and it runs.
#
# Header comments tune a script's run:
#   # data: NAME       share the data directory NAME with other scripts; by default each
#                      script has its own, emptied before the run
#   # after: SCRIPT    run after SCRIPT (without the .script) in its data directory, kept
#                      as it left it: a second launch that reads what the first one saved
#   # args: ...        more command-line arguments (e.g. --language Russian)
#   # expect-file: NAME REGEX   after the run, the data directory's file NAME matches REGEX
#                      (!REGEX: does not); see run_script.cmk
#   # remove: NAME, # write: NAME TEXT, # mkdir: NAME, # mkfifo: NAME, # symlink: NAME TARGET
#                      damage the data directory before the run (run_script.cmk)
#   # copy: NAME FILE  puts a file of the tests (FILE, under tests/e2e/) there as NAME,
#                      e.g. a save of progress made far into the game
#   # expect-save: PATH VALUE   a member of `--show-save state.s` (PATH: members joined
#                      by '.', as maxLevelOpen.Building) holds VALUE
#   # expect-recent: PATH       a date member of the save was stamped in this run: at
#                      most 10 minutes before the save's lastSaveTime
#   # expect-pref: KEY VALUE    preferences.json holds VALUE under KEY
# Screenshots land in <build>/tests/e2e/shots/<script>/. (The helpers run by cmake -P are
# named *.cmk because every tests/**/*.cmake file is included into the build.)
file(GLOB GRIDHAVEN_E2E_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.script)
set(GRIDHAVEN_E2E_OUT ${CMAKE_BINARY_DIR}/tests/e2e)
foreach(script IN LISTS GRIDHAVEN_E2E_SCRIPTS)
  get_filename_component(name ${script} NAME_WE)
  set(data "")
  set(after "")
  set(args "")
  file(STRINGS ${script} header REGEX "^# *(data|after|args):")
  foreach(line IN LISTS header)
    if(line MATCHES "^# *data: *([A-Za-z0-9_-]+)")
      set(data ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# *after: *([A-Za-z0-9_-]+)")
      set(after ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# *args: *(.*)$")
      separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(after STREQUAL "")
    set(fresh ON)
  else()
    set(fresh OFF)
  endif()
  if(data STREQUAL "")
    if(after STREQUAL "")
      set(data ${name})
    else()
      set(data ${after})
    endif()
  endif()
  add_test(NAME e2e.${name}
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:gridhaven> -DSCRIPT=${script}
            -DDATA=${GRIDHAVEN_E2E_OUT}/data/${data} -DSHOTS=${GRIDHAVEN_E2E_OUT}/shots/${name}
            -DFRESH=${fresh} "-DARGS=${args}" -P ${CMAKE_CURRENT_LIST_DIR}/run_script.cmk)
  set_tests_properties(e2e.${name} PROPERTIES FIXTURES_SETUP e2e.${name} RESOURCE_LOCK e2e-data-${data} TIMEOUT 300)
  if(NOT after STREQUAL "")
    set_tests_properties(e2e.${name} PROPERTIES FIXTURES_REQUIRED e2e.${after})
  endif()
endforeach()

# The command line, and the verdicts of scripts that go wrong.
function(gridhaven_cli_test name expect_status expect_output)
  add_test(NAME cli.${name}
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:gridhaven> "-DARGS=${ARGN}" -DSTATUS=${expect_status}
            "-DOUTPUT=${expect_output}" -DWORK=${GRIDHAVEN_E2E_OUT}/cli/${name}
            -P ${CMAKE_CURRENT_LIST_DIR}/run_expect.cmk)
endfunction()
set(cases ${CMAKE_CURRENT_LIST_DIR}/cases)
gridhaven_cli_test(help 0 "Usage: gridhaven .*--data-dir DIR.*--headless.*--script FILE.*--screenshot-dir DIR.*--language NAME.*--ads MODE" --help)
gridhaven_cli_test(version 0 "^gridhaven ${PROJECT_VERSION}" --version)
gridhaven_cli_test(unknown_option 2 "unrecognized option '--bogus'.*Try 'gridhaven --help'" --bogus)
gridhaven_cli_test(bad_ads 2 "--ads must be available, unavailable or flaky, not 'sometimes'" --ads sometimes)
gridhaven_cli_test(bad_language 2 "unknown language 'Klingon'" --language=Klingon)
gridhaven_cli_test(option_without_value 2 "option '--script' needs a file" --headless --script)
gridhaven_cli_test(missing_script 1 "missing.script: cannot be read" --headless --script ${cases}/missing.script)
gridhaven_cli_test(script_parse_error 1 "parse_error.txt:3: tap needs two numbers, X and Y" --headless --script ${cases}/parse_error.txt)
gridhaven_cli_test(script_failed_step 1 "script failed: .*failed_step.txt:4: expect-scene NoSuchScene: the scene is '"
                   --headless --script ${cases}/failed_step.txt)
gridhaven_cli_test(show_save_missing 1 "nothing.s" --show-save ${cases}/nothing.s)
# Files that are no script, and steps with nothing to act on, stop the run naming the file or line.
gridhaven_cli_test(script_directory 1 "gridhaven: .*/cases: is a directory, not a script" --headless --script ${cases})
gridhaven_cli_test(script_endless_device 1 "gridhaven: /dev/zero: is longer than 4 MiB" --headless --script /dev/zero)
gridhaven_cli_test(script_solve_outside_level 1
                   "script failed: .*solve_outside_level.txt:4: solve: no level is being played \\(the scene is 'StartScene'\\)"
                   --headless --script ${cases}/solve_outside_level.txt)
gridhaven_cli_test(script_type_unfocused 1 "script failed: .*type_unfocused.txt:3: type Aurora: no text field has the focus"
                   --headless --script ${cases}/type_unfocused.txt)

# The same script twice gives the same pictures, byte for byte.
add_test(NAME e2e.deterministic
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:gridhaven> -DSCRIPT=${cases}/determinism.txt
          -DWORK=${GRIDHAVEN_E2E_OUT}/determinism -P ${CMAKE_CURRENT_LIST_DIR}/run_twice.cmk)
set_tests_properties(e2e.deterministic PROPERTIES TIMEOUT 300)

# Two copies of the game on one data directory (run_two_copies.cmk).
add_test(NAME e2e.two_copies
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:gridhaven> -DCASES=${cases} -DWORK=${GRIDHAVEN_E2E_OUT}/two_copies
          -P ${CMAKE_CURRENT_LIST_DIR}/run_two_copies.cmk)
set_tests_properties(e2e.two_copies PROPERTIES TIMEOUT 300)
