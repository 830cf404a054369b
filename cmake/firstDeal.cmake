# The first deal of a deal list alone, as a list of that one deal: the browser build's stand-in
# for a list it fetches after the first frame (hints/shuffles.h).
#   cmake -DIN=<deckShuffle*.json> -DOUT=<file> -P cmake/firstDeal.cmake
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DIN=<deal list> -DOUT=<file> -P firstDeal.cmake")
endif()
file(READ ${IN} text)
string(JSON first ERROR_VARIABLE error GET "${text}" 0)
if(error)
  message(FATAL_ERROR "${IN}: no first deal (${error})")
endif()
string(REGEX REPLACE "[ \n\t]" "" first "${first}")
file(WRITE ${OUT} "[${first}]\n")
