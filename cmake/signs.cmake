# The texts the fallback and colour emoji fonts must cover: every source file that can hold a
# text the game shows, and the card list. Included by resources.cmake for the list (sol_sign_sources);
# run as a script, it writes all of them into one file for pyftsubset --text-file:
#   cmake -DROOT=<source dir> -DOUT=<file> -P cmake/signs.cmake
function(sol_sign_sources root out)
  # A configured build globs again when a file is added; a script run globs afresh anyway.
  set(again "")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(again CONFIGURE_DEPENDS)
  endif()
  file(GLOB_RECURSE files ${again}
    ${root}/engine/*.cpp ${root}/storage/*.cpp ${root}/table/*.cpp ${root}/rules/*.cpp
    ${root}/hints/*.cpp ${root}/screens/*.cpp ${root}/ads/*.cpp ${root}/app/*.cpp ${root}/app/*.h
    ${root}/platform/*.cpp)
  list(SORT files)
  set(${out} ${files} ${root}/resources/cards.json PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT ROOT OR NOT OUT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -DOUT=<file> -P signs.cmake")
  endif()
  sol_sign_sources(${ROOT} files)
  set(all "")
  foreach(f ${files})
    file(READ ${f} text)
    string(APPEND all "${text}")
  endforeach()
  file(WRITE ${OUT} "${all}")
endif()
