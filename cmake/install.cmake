# `cmake --install` and the Debian package (`cpack -G DEB`, made by scripts/package.sh): the game
# as a desktop app. Under the prefix:
#
#   bin/solitaire, bin/dealsim                   (games/ in the Debian package: CMAKE_INSTALL_BINDIR)
#   share/klondike-table/                        the resource folder (<build>/res) as built
#   share/applications/<id>.desktop              the menu entry (desktop/app.desktop.in)
#   share/metainfo/<id>.metainfo.xml             what software centres show (desktop/app.metainfo.xml.in)
#   share/icons/hicolor/<N>x<N>/apps/<id>.png    assets/src/icon.svg rasterised at each size
#   share/icons/hicolor/scalable/apps/<id>.svg   the drawing itself
#   share/man/man6/solitaire.6.gz, dealsim.6.gz  the manual pages (desktop/*.6)
#   share/doc/klondike-table/copyright, changelog.gz
#
# <id> is the game's desktop id (app/config.h's desktopId): the window's class is the same, so
# the desktop pairs the running window with its entry and icon. The programs find the resource
# folder from their own folder (SOL_INSTALLED_RES), so an unpacked package runs from anywhere.
# The target `desktop` (part of ALL) makes the icons, the pages and the metadata.

set(SOL_PACKAGE klondike-table)
set(SOL_PACKAGE_MAINTAINER "Quorvel <games@quorvel.example>" CACHE STRING
  "The Debian package's maintainer, as \"Name <address>\"")
set(SOL_SCREENSHOT_URL "https://quorvel.example/klondike-table/table.png" CACHE STRING
  "Where the AppStream screenshot (<build>/screenshots/table.png, scripts/shots.sh) is published")
# The icon sizes the desktop's themes look for first.
set(SOL_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(_desk ${CMAKE_SOURCE_DIR}/desktop)
set(_out ${CMAKE_BINARY_DIR}/desktop)
set(_desktop_outputs "")

# The release's date for the metadata comes from the changelog's first entry, which must be
# this version's (the ctest desktop.changelogVersion checks it).
file(STRINGS ${_desk}/changelog _trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE ".*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) .*" "\\3;\\2;\\1" _date "${_trailer}")
list(GET _date 0 _year)
list(GET _date 1 _month)
list(GET _date 2 _day)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months ${_month} _m)
math(EXPR _m "${_m} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${_m}" _l)
if(_l EQUAL 1)
  set(_m 0${_m})
endif()
string(LENGTH "${_day}" _l)
if(_l EQUAL 1)
  set(_day 0${_day})
endif()
set(SOL_RELEASE_DATE ${_year}-${_m}-${_day})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_desk}/changelog)

set(SOL_APP_ID ${SOL_DESKTOP_ID})
# The screenshot's size: scripts/shots.sh renders the phone's screen, 1080 x 1920.
set(SOL_SHOT_WIDTH 1080)
set(SOL_SHOT_HEIGHT 1920)
# The entry names the program by its full path (a desktop session's PATH may lack /usr/games),
# which is known only when installing: @SOL_EXEC@ is filled in then.
set(SOL_EXEC "@SOL_EXEC@")
configure_file(${_desk}/app.desktop.in ${_out}/${SOL_APP_ID}.desktop.in @ONLY)
configure_file(${_desk}/app.metainfo.xml.in ${_out}/${SOL_APP_ID}.metainfo.xml @ONLY)

# The icons, from the drawing the window's own icon (res/assets/icon.png) is made from.
if(TARGET rasterize)
  foreach(size ${SOL_ICON_SIZES})
    set(png ${_out}/icons/hicolor/${size}x${size}/apps/${SOL_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/hicolor/${size}x${size}/apps
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:rasterize> ${CMAKE_SOURCE_DIR}/assets/src/icon.svg ${png} ${size} ${size}
      DEPENDS ${CMAKE_SOURCE_DIR}/assets/src/icon.svg rasterize
      COMMENT "Desktop icon ${size} x ${size}" VERBATIM)
    list(APPEND _desktop_outputs ${png})
  endforeach()
endif()

# Manual pages and the changelog are installed compressed, without a time stamp, as Debian's
# tools expect.
find_program(SOL_GZIP gzip REQUIRED)
foreach(file solitaire.6 dealsim.6 changelog)
  add_custom_command(OUTPUT ${_out}/${file}.gz
    COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${SOL_GZIP} ${_desk}/${file} ${_out}/${file}.gz
    DEPENDS ${_desk}/${file}
    COMMENT "Compressing ${file}" VERBATIM)
  list(APPEND _desktop_outputs ${_out}/${file}.gz)
endforeach()
add_custom_target(desktop ALL DEPENDS ${_desktop_outputs})

# The metadata's screenshot, to publish at SOL_SCREENSHOT_URL: `make screenshot` (not part of ALL:
# it runs the game).
if(TARGET solitaire)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/screenshots/table.png
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/shots.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/screenshots table
    DEPENDS solitaire resources ${CMAKE_SOURCE_DIR}/scripts/shots.sh ${CMAKE_SOURCE_DIR}/tests/shots/deal.json
    COMMENT "The screenshot for the desktop's metadata" VERBATIM)
  add_custom_target(screenshot DEPENDS ${CMAKE_BINARY_DIR}/screenshots/table.png)
endif()

# Files and folders are installed readable by all, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS dealsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_out}/dealsim.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${SOL_RES_DIR}/ DESTINATION ${SOL_INSTALL_RES_DIR})
# The game and what the desktop shows of it (a build without SOL_GUI has only dealsim).
if(TARGET solitaire)
  install(TARGETS solitaire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_out}/solitaire.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(_exec "${CMAKE_INSTALL_BINDIR}/solitaire")
  else()
    set(_exec "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/solitaire")
  endif()
  install(CODE "
    set(SOL_EXEC \"${_exec}\")
    set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${SOL_APP_ID}.desktop\")
    message(STATUS \"Installing: \${entry}\")
    configure_file(${_out}/${SOL_APP_ID}.desktop.in \${entry} @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${entry})")
  install(FILES ${_out}/${SOL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/src/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${SOL_APP_ID}.svg)
  if(TARGET rasterize)
    install(DIRECTORY ${_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  endif()
endif()
install(FILES ${_desk}/copyright ${_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${SOL_PACKAGE})

# The Debian package: the same install under /usr, its dependencies worked out by
# dpkg-shlibdeps from the libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SOL_PACKAGE})
set(CPACK_PACKAGE_VERSION ${SOL_VERSION})
set(CPACK_PACKAGE_VENDOR ${SOL_ORG_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Klondike solitaire with winnable deals, hints and undo")
set(CPACK_PACKAGE_DESCRIPTION
  "Klondike Table is a Klondike solitaire game made for phones, shown in a
phone-shaped window on the desktop. Cards are turned one or three at a time,
with four ways of scoring; deals come from a catalogue of winnable deals or a
random shuffle. Hints, undo and redo, Auto-Complete, lifetime statistics and
35 colour themes.
.
The package also holds dealsim, which plays deals with the game's hint engine
and writes the won ones as a deal catalogue.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SOL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SOL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
