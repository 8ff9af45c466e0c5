# Fuzz targets, built only on request (-DGRIDHAVEN_FUZZ=ON) and with clang:
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DGRIDHAVEN_FUZZ=ON
#   cmake --build build-fuzz --target save_fuzz
#   build-fuzz/save_fuzz -dict=fuzz/nrbf.dict fuzz/corpus      (add a scratch corpus dir first to keep finds)
# The sources under test are compiled into the target itself so that all of them carry the fuzzer's
# coverage instrumentation and the address and undefined-behaviour sanitizers.
if(GRIDHAVEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GRIDHAVEN_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_executable(save_fuzz
    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/save_fuzz.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/nrbf.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/datetime.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/log.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/progress/data_holder.cpp)
  target_include_directories(save_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(save_fuzz PRIVATE -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(save_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(save_fuzz PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
endif()
