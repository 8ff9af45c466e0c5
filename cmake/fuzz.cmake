# Fuzz targets, built only on request (-DGRIDHAVEN_FUZZ=ON) and with clang:
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DGRIDHAVEN_FUZZ=ON
#   cmake --build build-fuzz --target save_fuzz
#   build-fuzz/save_fuzz -dict=fuzz/nrbf.dict fuzz/corpus      (add a scratch corpus dir first to keep finds)
#   cmake --build build-fuzz --target level_fuzz
#   build-fuzz/level_fuzz -dict=fuzz/level.dict SCRATCH fuzz/level-corpus
# The sources under test are compiled into the target itself so that all of them carry the fuzzer's
# coverage instrumentation and the address and undefined-behaviour sanitizers.
if(GRIDHAVEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GRIDHAVEN_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  function(gridhaven_fuzz_target name)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
  endfunction()
  gridhaven_fuzz_target(save_fuzz fuzz/save_fuzz.cpp platform/nrbf.cpp platform/datetime.cpp platform/log.cpp
    progress/data_holder.cpp)
  gridhaven_fuzz_target(level_fuzz fuzz/level_fuzz.cpp board/level_data.cpp board/wiring.cpp platform/files.cpp
    platform/log.cpp)
endif()
