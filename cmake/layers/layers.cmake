# gridhaven_layer(FOLDER SOURCES...): the static library of one folder of the layer table,
# linked to the layers that folder may use and to nothing else.
#
# The table is tests/arch/include_rules.txt, the same one the include check reads: a line
# `layer FOLDER: FOLDERS...` names what FOLDER may use (a word with a '.' grants a single
# header, which links nothing), and an `except FILE -> INCLUDE` line is a known upward use
# that the link has to allow while it lasts (one of a source file this build leaves out, as
# it leaves out the web build's files, links nothing). The library of platform/sdl is
# gridhaven_platform_sdl, and so on.
#
# The libraries alone would accept a call into a layer above, since a static library
# leaves its undefined names to the program's link. So each layer is also linked once as a
# shared library, its own objects with the libraries of the layers it may use, with
# --no-undefined: a call outside the table leaves an undefined name there and the build
# fails, naming it. (Not under the
# sanitizers, whose run-time names a shared library cannot resolve on its own.)

set(GRIDHAVEN_LAYER_TABLE ${CMAKE_CURRENT_SOURCE_DIR}/tests/arch/include_rules.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GRIDHAVEN_LAYER_TABLE})
file(STRINGS ${GRIDHAVEN_LAYER_TABLE} GRIDHAVEN_LAYER_LINES REGEX "^(layer|except) ")

option(GRIDHAVEN_LAYER_LINK_CHECK "Link every layer on its own to check the layer table" ON)

function(gridhaven_layer_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} gridhaven_${name} PARENT_SCOPE)
endfunction()

# The folders FOLDER may link: its row of the table and the known exceptions of its files
# (of its headers, and of the SOURCES built).
function(gridhaven_layer_uses folder out)
  set(sources ${ARGN})
  set(uses)
  foreach(line IN LISTS GRIDHAVEN_LAYER_LINES)
    if(line MATCHES "^layer ${folder}:(.*)$")
      separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_1}")
      foreach(word IN LISTS words)
        if(NOT word MATCHES "\\.")
          list(APPEND uses ${word})
        endif()
      endforeach()
    elseif(line MATCHES "^except (${folder}/[^/ ]+) -> ([a-z/]+)/[^/ ]+:")
      set(file ${CMAKE_MATCH_1})
      set(used ${CMAKE_MATCH_2})
      if(NOT file MATCHES "\\.cpp$" OR "${CMAKE_CURRENT_SOURCE_DIR}/${file}" IN_LIST sources
         OR "${file}" IN_LIST sources)
        list(APPEND uses ${used})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES uses)
  list(REMOVE_ITEM uses ${folder})
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

function(gridhaven_layer folder)
  gridhaven_layer_target(${folder} lib)
  gridhaven_layer_uses(${folder} uses ${ARGN})
  foreach(line IN LISTS GRIDHAVEN_LAYER_LINES)
    if(line MATCHES "^layer ${folder}:")
      set(known TRUE)
    endif()
  endforeach()
  if(NOT known)
    message(FATAL_ERROR "${folder} has no row in ${GRIDHAVEN_LAYER_TABLE}")
  endif()

  add_library(${lib}_objects OBJECT ${ARGN})
  set_target_properties(${lib}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${lib}_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${lib} STATIC $<TARGET_OBJECTS:${lib}_objects>)
  target_include_directories(${lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(use IN LISTS uses)
    gridhaven_layer_target(${use} uselib)
    if(NOT TARGET ${uselib})
      message(FATAL_ERROR "${folder} uses ${use}, which has no library yet: define the layers lowest first")
    endif()
    target_link_libraries(${lib} PUBLIC ${uselib})
    # The objects compile with what the layers below give (include folders, definitions).
    target_link_libraries(${lib}_objects PUBLIC ${uselib})
  endforeach()

  if(GRIDHAVEN_LAYER_LINK_CHECK AND NOT GRIDHAVEN_SANITIZE)
    add_library(${lib}_linkcheck SHARED $<TARGET_OBJECTS:${lib}_objects>)
    target_link_options(${lib}_linkcheck PRIVATE LINKER:--no-undefined)
    set_target_properties(${lib}_linkcheck PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layercheck)
    foreach(use IN LISTS uses)
      gridhaven_layer_target(${use} uselib)
      target_link_libraries(${lib}_linkcheck PRIVATE ${uselib})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY GRIDHAVEN_LAYER_CHECKS ${lib}_linkcheck)
  endif()
endfunction()

# A layer's own outside libraries (SDL for its backend, say) go to all three of its targets.
function(gridhaven_layer_link folder)
  gridhaven_layer_target(${folder} lib)
  target_link_libraries(${lib}_objects PUBLIC ${ARGN})
  target_link_libraries(${lib} PUBLIC ${ARGN})
  if(TARGET ${lib}_linkcheck)
    target_link_libraries(${lib}_linkcheck PRIVATE ${ARGN})
  endif()
endfunction()
