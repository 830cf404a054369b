# Resources are gathered into ${SOL_RES_DIR} here (images rasterised from assets/src, fonts, cards.json, shuffles).
#
#   res/cards.json, res/shuffles/deckShuffle*.json copied from resources/
#   res/firstDeals/deckShuffle*.json         the browser build's: each list's first deal alone
#   res/assets/<name>.png                    every assets/src/<name>.svg, rasterised
#   res/quorvel.png                          the splash logo (assets/src/quorvel.svg)
#   res/Figtree-Bold.ttf, Figtree-Medium.ttf from SOL_FONT_DIR (scripts/fonts.sh fills .deps/fonts)
#   res/fallback.ttf                         Symbola, for emoji and suit signs
#   res/emoji.ttf                            Noto Color Emoji, for the emoji phones show in colour
#                                            (both, with SOL_SUBSET_FALLBACK, the browser build's
#                                            default: only the signs that the code's texts hold)
#
# A build that cannot run its own tools (the browser build) takes a native rasteriser
# through SOL_RASTERIZE.
#
# The target `resources` (part of ALL) builds the folder. The rasteriser is a
# target of tools/, which is added after this file, so the rules are made in a
# call deferred to the end of the top-level directory. Executables that read
# the folder get the dependency here; one made elsewhere can say
# add_dependencies(<exe> resources).

set(SOL_FONT_DIR "${CMAKE_SOURCE_DIR}/.deps/fonts" CACHE PATH
  "Folder with Figtree_700Bold.ttf and Figtree_500Medium.ttf (or Figtree-Bold.ttf and Figtree-Medium.ttf)")
set(SOL_FALLBACK_FONT "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf" CACHE FILEPATH
  "Font for the emoji and suit signs that Figtree lacks (Debian: fonts-symbola)")
set(SOL_EMOJI_FONT "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf" CACHE FILEPATH
  "Colour font for the emoji phones draw in colour, such as the stop sign (Debian: fonts-noto-color-emoji); empty: none")
set(SOL_RASTERIZE "" CACHE FILEPATH "A native build's rasterize program, for a build whose own tools cannot run")
if(EMSCRIPTEN)
  set(_sol_subset_default ON)
else()
  set(_sol_subset_default OFF)
endif()
option(SOL_SUBSET_FALLBACK "Keep only the signs the game's texts use in fallback.ttf and emoji.ttf (pyftsubset, Debian: fonttools)"
       ${_sol_subset_default})

# Pixel size of each raster: at least four times the largest size it is drawn
# at on the 320 x 480 content area, so it stays sharp on dense phone screens.
# name width height
set(SOL_RASTER_SIZES
  card              200 260   # W x H = 43.56 x 56.62 at most
  card_stroke       200 260
  card_empty        200 260
  card_highlight1   200 260
  card_highlight2   200 260
  circle            256 256   # button backdrops and theme swatches
  button            512 128   # wide-button backdrop, 128 x 32 content
  buttonStroke      512 128
  new               192 192   # HUD buttons are W x W
  undo              192 192
  redo              192 192
  hint              192 192
  settings          192 192
  theme             192 192
  share             192 192
  rate              192 192
  stats             192 192
  stockPileCircle   128 128   # W x 0.6
  stockPileCross    128 128
  arrow             128 128   # 5 % of the content width
  clubs             128 128   # W x 0.3, enlarged by the face layouts
  diamonds          128 128
  hearts            128 128
  spades            128 128
  houseAd          1056 1584  # the local service's house advert, 264 x 396 content
  close             128 128   # its close button, 32 x 32 content
  quorvel          1280 370   # splash logo: content width, 1/3.46 of it high
  icon              256 256)  # the window's icon (the desktop's are made by cmake/install.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/signs.cmake)

function(_sol_raster_size name out_w out_h)
  list(FIND SOL_RASTER_SIZES ${name} i)
  if(i LESS 0)
    message(WARNING "assets/src/${name}.svg has no size in SOL_RASTER_SIZES: rasterised at 192 x 192")
    set(${out_w} 192 PARENT_SCOPE)
    set(${out_h} 192 PARENT_SCOPE)
    return()
  endif()
  math(EXPR iw "${i} + 1")
  math(EXPR ih "${i} + 2")
  list(GET SOL_RASTER_SIZES ${iw} w)
  list(GET SOL_RASTER_SIZES ${ih} h)
  set(${out_w} ${w} PARENT_SCOPE)
  set(${out_h} ${h} PARENT_SCOPE)
endfunction()

# Copies one file into the folder when it changes; appends the output to outputs.
function(_sol_copy_resource from to)
  add_custom_command(OUTPUT ${to}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${to}
    DEPENDS ${from}
    COMMENT "Resource ${to}" VERBATIM)
  set(outputs ${outputs} ${to} PARENT_SCOPE)
endfunction()

function(_sol_resources_finish)
  set(outputs "")

  _sol_copy_resource(${CMAKE_SOURCE_DIR}/resources/cards.json ${SOL_RES_DIR}/cards.json)
  # The deal lists; their rating files (deckRating*.json) are for the tools, not the game.
  file(GLOB shuffles CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/shuffles/deckShuffle*.json)
  foreach(f ${shuffles})
    get_filename_component(n ${f} NAME)
    _sol_copy_resource(${f} ${SOL_RES_DIR}/shuffles/${n})
    # The browser fetches the lists after the first frame; a first start deals from this.
    if(EMSCRIPTEN)
      add_custom_command(OUTPUT ${SOL_RES_DIR}/firstDeals/${n}
        COMMAND ${CMAKE_COMMAND} -DIN=${f} -DOUT=${SOL_RES_DIR}/firstDeals/${n} -P ${CMAKE_SOURCE_DIR}/cmake/firstDeal.cmake
        DEPENDS ${f} ${CMAKE_SOURCE_DIR}/cmake/firstDeal.cmake
        COMMENT "The first deal of ${n}" VERBATIM)
      list(APPEND outputs ${SOL_RES_DIR}/firstDeals/${n})
    endif()
  endforeach()

  file(GLOB svgs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/src/*.svg)
  if(SOL_RASTERIZE)
    set(rasterizer ${SOL_RASTERIZE})
  elseif(TARGET rasterize)
    set(rasterizer $<TARGET_FILE:rasterize> rasterize)
  endif()
  if(rasterizer)
    list(GET rasterizer 0 raster_exe)
    file(MAKE_DIRECTORY ${SOL_RES_DIR}/assets)
    foreach(svg ${svgs})
      get_filename_component(n ${svg} NAME_WE)
      if(EMSCRIPTEN AND n STREQUAL "icon")
        continue()  # the window's icon: a page has none, and the download stays smaller
      endif()
      _sol_raster_size(${n} w h)
      if(n STREQUAL "quorvel")
        set(png ${SOL_RES_DIR}/quorvel.png)
      else()
        set(png ${SOL_RES_DIR}/assets/${n}.png)
      endif()
      # The tool is built with the sanitizers in build-asan; SDL's own
      # one-off allocations are not ours to report.
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                ${raster_exe} ${svg} ${png} ${w} ${h}
        DEPENDS ${svg} ${rasterizer}
        COMMENT "Rasterising ${n}.svg (${w} x ${h})" VERBATIM)
      list(APPEND outputs ${png})
    endforeach()
  elseif(svgs)
    message(WARNING "No rasteriser (SDL2_image missing): ${SOL_RES_DIR} gets no images")
  endif()

  # The two fonts for what Figtree lacks, cut to the signs of the code's texts (read from the
  # sources themselves: a new text with a new sign is covered by the next build) or whole.
  find_program(SOL_PYFTSUBSET pyftsubset)
  set(subset OFF)
  if(SOL_SUBSET_FALLBACK AND SOL_PYFTSUBSET)
    set(subset ON)
    sol_sign_sources(${CMAKE_SOURCE_DIR} text_sources)
    set(signs ${CMAKE_BINARY_DIR}/fallback-signs.txt)
    add_custom_command(OUTPUT ${signs}
      COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DOUT=${signs} -P ${CMAKE_SOURCE_DIR}/cmake/signs.cmake
      DEPENDS ${text_sources} ${CMAKE_SOURCE_DIR}/cmake/signs.cmake
      COMMENT "The signs of the code's texts" VERBATIM)
  elseif(SOL_SUBSET_FALLBACK)
    message(WARNING "pyftsubset not found (Debian: fonttools): fallback.ttf and emoji.ttf are shipped whole")
  endif()

  # The fonts are downloaded by scripts/fonts.sh; a plain configure without
  # them still builds, so that the headless tests run. Cut like the two above, the browser's
  # keep printable ASCII (numbers, scores and times are made at run time) and the code's signs.
  foreach(pair "Figtree-Bold.ttf;Figtree_700Bold.ttf" "Figtree-Medium.ttf;Figtree_500Medium.ttf")
    list(GET pair 0 shipped)
    list(GET pair 1 packaged)
    set(from "")
    if(EXISTS ${SOL_FONT_DIR}/${packaged})
      set(from ${SOL_FONT_DIR}/${packaged})
    elseif(EXISTS ${SOL_FONT_DIR}/${shipped})
      set(from ${SOL_FONT_DIR}/${shipped})
    else()
      message(WARNING "Font ${packaged} not found in ${SOL_FONT_DIR}: run scripts/fonts.sh "
                      "or pass -DSOL_FONT_DIR=<folder>. ${SOL_RES_DIR} gets no ${shipped}.")
    endif()
    if(from AND subset)
      add_custom_command(OUTPUT ${SOL_RES_DIR}/${shipped}
        COMMAND ${SOL_PYFTSUBSET} ${from} --text-file=${signs} --unicodes=U+0020-007E
                --output-file=${SOL_RES_DIR}/${shipped}
        DEPENDS ${from} ${signs}
        COMMENT "${shipped}: printable ASCII and the signs of the code's texts" VERBATIM)
      list(APPEND outputs ${SOL_RES_DIR}/${shipped})
    elseif(from)
      _sol_copy_resource(${from} ${SOL_RES_DIR}/${shipped})
    endif()
  endforeach()
  foreach(font "fallback.ttf;${SOL_FALLBACK_FONT}" "emoji.ttf;${SOL_EMOJI_FONT}")
    list(GET font 0 name)
    list(GET font 1 from)  # "" when no colour emoji font is wanted
    if(from AND EXISTS ${from} AND subset)
      add_custom_command(OUTPUT ${SOL_RES_DIR}/${name}
        COMMAND ${SOL_PYFTSUBSET} ${from} --text-file=${signs} --output-file=${SOL_RES_DIR}/${name}
        DEPENDS ${from} ${signs}
        COMMENT "${name}: the signs of the code's texts" VERBATIM)
      list(APPEND outputs ${SOL_RES_DIR}/${name})
    elseif(from AND EXISTS ${from})
      _sol_copy_resource(${from} ${SOL_RES_DIR}/${name})
    elseif(name STREQUAL "fallback.ttf")
      message(WARNING "Fallback font ${SOL_FALLBACK_FONT} not found (install fonts-symbola): "
                      "emoji and suit signs in texts will show as boxes")
    elseif(from)
      message(WARNING "Colour emoji font ${SOL_EMOJI_FONT} not found (install fonts-noto-color-emoji): "
                      "emoji such as the stop sign are drawn from the fallback font, in the text colour")
    endif()
  endforeach()

  add_custom_target(resources ALL DEPENDS ${outputs})
  # The browser build packs the folder into its .data file at link time.
  if(EMSCRIPTEN AND TARGET solitaire)
    set_property(TARGET solitaire APPEND PROPERTY LINK_DEPENDS ${outputs})
  endif()

  # Programs that read the folder: the game, and the tests and benchmarks
  # (every executable outside tools/, whose rasteriser must come first).
  get_property(dirs DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  list(REMOVE_ITEM dirs ${CMAKE_SOURCE_DIR}/tools)
  foreach(dir ${dirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE")
        add_dependencies(${t} resources)
      endif()
    endforeach()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _sol_resources_finish)
