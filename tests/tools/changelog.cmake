# The package's changelog (desktop/changelog) starts with the entry of the game's version, so a
# new version is not shipped with the last one's notes and date:
#   cmake -DCHANGELOG=<file> -DVERSION=<app/config.h's appVersion> -DPACKAGE=<name> -P changelog.cmake
cmake_minimum_required(VERSION 3.20)
file(STRINGS ${CHANGELOG} first LIMIT_COUNT 1)
if(NOT first MATCHES "^${PACKAGE} \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG} does not start with a \"${PACKAGE} (VERSION) ...\" entry: \"${first}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} starts with version ${CMAKE_MATCH_1}, the game is ${VERSION} "
                      "(app/config.h): add an entry for ${VERSION} at the top")
endif()
