# Makes the browser's maskable icon from the app's one drawing, so that there is a single icon
# to keep:
#   cmake -DIN=assets/src/icon.svg -DOUT=<file.svg> -P cmake/maskableIcon.cmake
# A phone cuts its own shape (a circle, a squircle) out of a maskable icon and keeps at least
# the circle of 40 % of its width about the centre. So the drawing's frame, `<g id="frame">`
# (the felt's rounded square, with nothing nested), gives way to a square of the felt's colour,
# the frame's first fill, over the whole 512 × 512; everything after the frame (the cards) is
# scaled to 80 % about the centre, which keeps their farthest corner (about 237 units out)
# inside that circle.
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DIN=<icon.svg> -DOUT=<maskable.svg> -P maskableIcon.cmake")
endif()
file(READ ${IN} svg)

set(open "<g id=\"frame\">")
string(FIND "${svg}" "${open}" start)
if(start LESS 0)
  message(FATAL_ERROR "${IN}: no ${open} to replace")
endif()
string(SUBSTRING "${svg}" 0 ${start} head)
string(SUBSTRING "${svg}" ${start} -1 rest)
string(FIND "${rest}" "</g>" close)
if(close LESS 0)
  message(FATAL_ERROR "${IN}: the frame group is not closed")
endif()
string(SUBSTRING "${rest}" 0 ${close} frame)
math(EXPR after "${close} + 4")
string(SUBSTRING "${rest}" ${after} -1 cards)
string(FIND "${cards}" "</svg>" end REVERSE)
if(end LESS 0)
  message(FATAL_ERROR "${IN}: no closing </svg>")
endif()
string(SUBSTRING "${cards}" 0 ${end} cards)

if(NOT frame MATCHES "fill=\"(#[0-9A-Fa-f]+)\"")
  message(FATAL_ERROR "${IN}: the frame has no fill colour")
endif()
set(felt ${CMAKE_MATCH_1})

# 0.8 about (256, 256): x' = 0.8 x + 51.2.
file(WRITE ${OUT} "${head}<rect x=\"0\" y=\"0\" width=\"512\" height=\"512\" fill=\"${felt}\"/>
  <g transform=\"matrix(0.8 0 0 0.8 51.2 51.2)\">${cards}  </g>
</svg>
")
