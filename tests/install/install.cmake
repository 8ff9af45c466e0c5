# The installed game: `cmake --install` into a temporary prefix, checked with the desktop's
# validators and played headless; and the .deb that `make package` builds, checked with
# dpkg-deb (and lintian), unpacked into a temporary root and played there.
add_test(NAME install_tree COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_install.sh ${CMAKE_BINARY_DIR})
add_test(NAME install_package COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_tree install_package PROPERTIES TIMEOUT 240)
