# Keeps the includes pointing one way, from the folder names alone:
#   cmake -DROOT=<source dir> -P tests/layers.cmake
# Fails, listing every offending line, when
#   - the engine includes anything of the game or of the platform;
#   - a model file (storage/, and the files at the top of table/, rules/ and hints/) includes
#     scene code (any scene/ folder, screens/, app/, ads/, platform/) or an engine header other
#     than the display-free ones below;
#   - scene code includes the platform;
#   - the platform (outside main/, the executable that joins it to the game) includes the game;
#   - a file outside platform/, tools/, their tests and the benchmarks includes SDL.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P layers.cmake")
endif()

# Engine headers that display-free code may use: files and JSON, the log, the random
# generator, a plain rectangle.
set(MODEL_ENGINE_OK engine/files.h engine/log.h engine/random.h engine/bounds.h)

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
  elseif(f MATCHES "^(storage|table|rules|hints)/")
    set(layer model)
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
      if(inc MATCHES "^(table|rules|hints)/scene/" OR inc MATCHES "^(screens|app|ads|platform)/")
        set(why "model code includes scene or platform code")
      elseif(inc MATCHES "^engine/")
        list(FIND MODEL_ENGINE_OK ${inc} ok)
        if(ok EQUAL -1)
          set(why "model code includes a display or scene header of the engine")
        endif()
      endif()
    elseif(layer STREQUAL scene AND inc MATCHES "^platform/")
      set(why "scene code includes the platform")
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
