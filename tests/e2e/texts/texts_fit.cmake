# Every text fits its place in every language at three shapes of screen: a phone of 9:16, a
# phone of 412 x 915 CSS pixels and a tablet of 3:4. Each tour (*.tour) walks through the
# game's screens with `expect-texts-fit` on each; it is played once per language and shape.
# `@LANGUAGE@` in a tour is the language, `@INTRO@` the intro's pages after the first (their
# number is the language's: English 5, Russian 6, the others 4).
set(GRIDHAVEN_TEXT_LANGUAGES English:5 Russian:6 Turkish:4 German:4 French:4 Spanish:4 Portuguese:4 Italian:4)
set(GRIDHAVEN_TEXT_SCREENS 540x960 412x915 768x1024)
set(texts_out ${CMAKE_BINARY_DIR}/tests/e2e/texts)
file(GLOB GRIDHAVEN_TEXT_TOURS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.tour)
# The tours' `# copy:` files are found beside the generated scripts.
file(COPY ${CMAKE_CURRENT_LIST_DIR}/../saves DESTINATION ${texts_out})
foreach(tour IN LISTS GRIDHAVEN_TEXT_TOURS)
  get_filename_component(tourName ${tour} NAME_WE)
  file(READ ${tour} tourText)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tour})
  foreach(entry IN LISTS GRIDHAVEN_TEXT_LANGUAGES)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 language)
    list(GET entry 1 pages)
    set(intro "")
    foreach(page RANGE 2 ${pages})
      string(APPEND intro "press IntroNext\nwait 0.8\nexpect-texts-fit\n")
    endforeach()
    string(REPLACE "@INTRO@\n" "${intro}" script "${tourText}")
    string(REPLACE "@LANGUAGE@" "${language}" script "${script}")
    set(scriptFile ${texts_out}/${tourName}_${language}.script)
    file(CONFIGURE OUTPUT ${scriptFile} CONTENT "${script}" @ONLY)
    foreach(screen IN LISTS GRIDHAVEN_TEXT_SCREENS)
      set(name texts.${tourName}.${language}.${screen})
      add_test(NAME e2e.${name}
        COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:gridhaven> -DSCRIPT=${scriptFile}
                -DDATA=${texts_out}/data/${name} -DSHOTS=${texts_out}/shots/${name} -DFRESH=ON
                "-DARGS=--language;${language};--window;${screen};--ads;flaky"
                -P ${CMAKE_CURRENT_LIST_DIR}/../run_script.cmk)
      set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300)
    endforeach()
  endforeach()
endforeach()
