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

# The UTF-8 bytes of code point cp (a number), or "" for none the file may hold (ASCII is in
# the text already; surrogates and numbers past Unicode are no characters).
function(_sol_utf8 cp out)
  set(s "")
  if(cp LESS 128 OR (cp GREATER_EQUAL 55296 AND cp LESS 57344) OR cp GREATER 1114111)
  elseif(cp LESS 2048)
    math(EXPR b1 "0xC0 | (${cp} >> 6)")
    math(EXPR b2 "0x80 | (${cp} & 0x3F)")
    string(ASCII ${b1} ${b2} s)
  elseif(cp LESS 65536)
    math(EXPR b1 "0xE0 | (${cp} >> 12)")
    math(EXPR b2 "0x80 | ((${cp} >> 6) & 0x3F)")
    math(EXPR b3 "0x80 | (${cp} & 0x3F)")
    string(ASCII ${b1} ${b2} ${b3} s)
  else()
    math(EXPR b1 "0xF0 | (${cp} >> 18)")
    math(EXPR b2 "0x80 | ((${cp} >> 12) & 0x3F)")
    math(EXPR b3 "0x80 | ((${cp} >> 6) & 0x3F)")
    math(EXPR b4 "0x80 | (${cp} & 0x3F)")
    string(ASCII ${b1} ${b2} ${b3} ${b4} s)
  endif()
  set(${out} "${s}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT ROOT OR NOT OUT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -DOUT=<file> -P signs.cmake")
  endif()
  sol_sign_sources(${ROOT} files)
  # A sign may be written as an escape in a string: the escapes of its UTF-8 bytes
  # ("\xE2\x99\xA5", a whole sequence at a time, as pyftsubset reads the file as UTF-8) or its
  # code point ("\u2665", "\U0001F0CF"). Those signs count too.
  set(hex "[0-9A-Fa-f]")
  set(cont "\\\\x[89ABab]${hex}")
  set(bytes "\\\\x([Cc][2-9A-Fa-f]|[Dd]${hex})${cont}|\\\\x[Ee]${hex}${cont}${cont}|\\\\x[Ff][0-4]${cont}${cont}${cont}")
  set(points "\\\\u${hex}${hex}${hex}${hex}|\\\\U${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}")
  set(all "")
  foreach(f ${files})
    file(READ ${f} text)
    string(APPEND all "${text}")
    string(REGEX MATCHALL "${bytes}" escaped "${text}")
    foreach(sign ${escaped})
      string(REGEX MATCHALL "${hex}${hex}" pairs "${sign}")
      foreach(h ${pairs})
        math(EXPR code "0x${h}")
        string(ASCII ${code} byte)
        string(APPEND all "${byte}")
      endforeach()
    endforeach()
    string(REGEX MATCHALL "${points}" escaped "${text}")
    foreach(sign ${escaped})
      string(SUBSTRING "${sign}" 2 -1 digits)
      math(EXPR code "0x${digits}")
      _sol_utf8(${code} sign)
      string(APPEND all "${sign}")
    endforeach()
  endforeach()
  file(WRITE ${OUT} "${all}")
endif()
