# Installing the desktop game as a desktop system's games are: the binary in games/, its assets in
# share/gridhaven/ (found from the binary's own folder, see app/main.cpp), a menu entry, the icon
# in the hicolor sizes, the AppStream metainfo, a man page made from --help and, through CPack,
# a .deb (`make package`). The font is not copied: the system's DejaVu (fonts-dejavu-core) is used.
# The binary goes where Debian keeps games (games/, on the PATH there); -DCMAKE_INSTALL_BINDIR=bin
# puts it in bin/. The assets are found from either.
set(CMAKE_INSTALL_BINDIR games CACHE STRING "Where the game's binary is installed (below the prefix)")
include(GNUInstallDirs)
set(GRIDHAVEN_MAINTAINER "The Gridhaven developers <maintainers@gridhaven.org>" CACHE STRING
  "The package's maintainer, name and mail address")

set(GRIDHAVEN_APP_ID org.gridhaven.Gridhaven)
set(GRIDHAVEN_INSTALL_DIR ${CMAKE_BINARY_DIR}/install-files)
set(GRIDHAVEN_ICON_SIZES 16 24 32 48 64 128 256 512)

# The icon, drawn by the game's art code at every size.
set(GRIDHAVEN_ICON_FILES)
foreach(size IN LISTS GRIDHAVEN_ICON_SIZES)
  set(icon ${GRIDHAVEN_INSTALL_DIR}/icons/${size}/gridhaven.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GRIDHAVEN_INSTALL_DIR}/icons/${size}
    COMMAND artsheet --icon ${size} ${icon}
    DEPENDS artsheet
    COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
  list(APPEND GRIDHAVEN_ICON_FILES ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The man page, from the game's own --help and --version.
find_program(GRIDHAVEN_HELP2MAN help2man REQUIRED)
find_program(GRIDHAVEN_GZIP gzip REQUIRED)
set(GRIDHAVEN_MAN_PAGE ${GRIDHAVEN_INSTALL_DIR}/gridhaven.6.gz)
add_custom_command(OUTPUT ${GRIDHAVEN_MAN_PAGE}
  COMMAND ${GRIDHAVEN_HELP2MAN} --no-info --section=6 --name "a calm tile-rotation puzzle game"
          --output ${GRIDHAVEN_INSTALL_DIR}/gridhaven.6 $<TARGET_FILE:gridhaven>
  COMMAND ${GRIDHAVEN_GZIP} -n -9 -f ${GRIDHAVEN_INSTALL_DIR}/gridhaven.6
  DEPENDS gridhaven
  COMMENT "Making the man page from --help" VERBATIM)

# A Debian package carries a changelog; this one names the version.
set(GRIDHAVEN_CHANGELOG ${GRIDHAVEN_INSTALL_DIR}/changelog.gz)
string(TIMESTAMP GRIDHAVEN_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${GRIDHAVEN_INSTALL_DIR}/changelog
  "gridhaven (${PROJECT_VERSION}) unstable; urgency=low\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- ${GRIDHAVEN_MAINTAINER}  ${GRIDHAVEN_RELEASE_DATE}\n")
add_custom_command(OUTPUT ${GRIDHAVEN_CHANGELOG}
  COMMAND ${GRIDHAVEN_GZIP} -n -9 -c ${GRIDHAVEN_INSTALL_DIR}/changelog > ${GRIDHAVEN_CHANGELOG}
  DEPENDS ${GRIDHAVEN_INSTALL_DIR}/changelog)

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/${GRIDHAVEN_APP_ID}.metainfo.xml
  ${GRIDHAVEN_INSTALL_DIR}/${GRIDHAVEN_APP_ID}.metainfo.xml @ONLY)
add_custom_target(gridhaven_install_files ALL DEPENDS ${GRIDHAVEN_ICON_FILES} ${GRIDHAVEN_MAN_PAGE} ${GRIDHAVEN_CHANGELOG})

install(TARGETS gridhaven RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gridhaven)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${GRIDHAVEN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GRIDHAVEN_INSTALL_DIR}/${GRIDHAVEN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GRIDHAVEN_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright ${GRIDHAVEN_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `make package`: the .deb. Its library dependencies come from the Debian packages that hold
# the libraries the binary links (dpkg-shlibdeps); the font is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gridhaven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${GRIDHAVEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calm tile-rotation puzzle game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Turn the tiles a quarter turn at a time until power runs from the source\n\
along every wire to every robot. Five sections of forty levels rebuild a small\n\
planet; play with the mouse, a touch screen or the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
