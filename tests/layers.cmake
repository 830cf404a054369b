# Keeps the includes pointing one way, from the file names alone:
#   cmake -DROOT=<source dir> -P tests/layers.cmake
# Every file of the game lies on one floor (the README's source-tree table, top to bottom), and
# may include files of its own floor and of the floors below it, never above. The check fails,
# listing every offending line, when
#   - the engine includes anything of the game or of the platform;
#   - a model file includes scene code, an engine header other than the display-free ones
#     below, or a model floor above its own: storage, then table, then rules, then hints;
#   - scene code includes the platform, or a scene floor above its own (the scene floors below);
#   - the platform (outside main/, the executable that joins it to the game) includes the game;
#   - a file outside platform/, tools/, their tests and the benchmarks includes SDL.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P layers.cmake")
endif()

# Engine headers that display-free code may use: files and JSON, the log, the random
# generator, a plain rectangle.
set(MODEL_ENGINE_OK engine/files.h engine/log.h engine/random.h engine/bounds.h)

# The floors of the model and of the scenes, lowest first: a name, @, and the paths on it. The
# first that matches a file is its floor. The shared state md, the table's tag, the scene
# names and the build settings lie below every other scene file; start-up, which knows every
# scene, lies on top.
set(MODEL_FLOORS
  "storage@^storage/"
  "table@^table/[^/]*$"
  "rules@^rules/[^/]*$"
  "hints@^hints/[^/]*$")
set(SCENE_FLOORS
  "shared state (app/md, app/tags, app/sceneNames, app/config)@^app/(md|tags|sceneNames|config)\\.(h|cpp)$"
  "screens@^screens/"
  "ads@^ads/"
  "table/scene@^table/scene/"
  "rules/scene@^rules/scene/"
  "hints/scene@^hints/scene/"
  "start-up (app/)@^app/")

# floor_of(<floors> <path> <index var> <name var>): the floor's place in the list (-1: none).
function(floor_of floors path out_index out_name)
  set(i 0)
  foreach(fl ${${floors}})
    string(REPLACE "@" ";" parts "${fl}")
    list(GET parts 0 name)
    list(GET parts 1 re)
    if(path MATCHES "${re}")
      set(${out_index} ${i} PARENT_SCOPE)
      set(${out_name} "${name}" PARENT_SCOPE)
      return()
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out_index} -1 PARENT_SCOPE)
  set(${out_name} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp
  ${ROOT}/storage/*.h ${ROOT}/storage/*.cpp
  ${ROOT}/table/*.h ${ROOT}/table/*.cpp ${ROOT}/rules/*.h ${ROOT}/rules/*.cpp
  ${ROOT}/hints/*.h ${ROOT}/hints/*.cpp
  ${ROOT}/screens/*.h ${ROOT}/screens/*.cpp ${ROOT}/ads/*.h ${ROOT}/ads/*.cpp
  ${ROOT}/app/*.h ${ROOT}/app/*.cpp
  ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
  ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)

set(bad "")
foreach(f ${sources})
  if(f MATCHES "^(table|rules|hints)/scene/" OR f MATCHES "^(screens|ads|app)/")
    set(layer scene)
    floor_of(SCENE_FLOORS ${f} own own_name)
  elseif(f MATCHES "^(storage|table|rules|hints)/")
    set(layer model)
    floor_of(MODEL_FLOORS ${f} own own_name)
  elseif(f MATCHES "^engine/")
    set(layer engine)
  elseif(f MATCHES "^platform/main/")
    set(layer executable)
  elseif(f MATCHES "^platform/")
    set(layer platform)
  else()
    set(layer outside)  # tools, tests, benchmarks: only the SDL rule
  endif()
  set(sdl_ok FALSE)
  if(f MATCHES "^(platform|tools|tests/platform|tests/tools|bench)/")
    set(sdl_ok TRUE)
  endif()

  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*" "\\2" inc "${line}")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<]).*" "\\1" delim "${line}")
    set(why "")
    if(inc MATCHES "^SDL" AND NOT sdl_ok)
      set(why "SDL outside the platform")
    elseif(layer STREQUAL engine AND delim STREQUAL "\"" AND NOT inc MATCHES "^engine/")
      set(why "the engine includes something outside itself")
    elseif(layer STREQUAL model)
      floor_of(MODEL_FLOORS ${inc} to to_name)
      if(inc MATCHES "^(table|rules|hints)/scene/" OR inc MATCHES "^(screens|app|ads|platform)/")
        set(why "model code includes scene or platform code")
      elseif(inc MATCHES "^engine/")
        list(FIND MODEL_ENGINE_OK ${inc} ok)
        if(ok EQUAL -1)
          set(why "model code includes a display or scene header of the engine")
        endif()
      elseif(to GREATER own)
        set(why "the model floor ${own_name} includes the higher floor ${to_name}")
      endif()
    elseif(layer STREQUAL scene)
      floor_of(SCENE_FLOORS ${inc} to to_name)
      if(inc MATCHES "^platform/")
        set(why "scene code includes the platform")
      elseif(to GREATER own)
        set(why "the scene floor ${own_name} includes the higher floor ${to_name}")
      endif()
    elseif(layer STREQUAL platform AND inc MATCHES "^(storage|table|rules|hints|screens|app|ads)/")
      set(why "the platform includes the game")
    endif()
    if(why)
      string(APPEND bad "  ${f}: #include \"${inc}\": ${why}\n")
    endif()
  endforeach()
endforeach()

list(LENGTH sources n)
if(bad)
  message(FATAL_ERROR "Forbidden includes:\n${bad}")
endif()
message(STATUS "layers: ${n} files, every include points the right way")
