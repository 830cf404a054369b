# dealsim numbers deals from 1 everywhere: in --stats ("longest won deal ... (deal K)") as in its
# errors. Run by ctest with DEALSIM (the tool), SHUFFLES (the shipped catalogue folder), WORK.
file(MAKE_DIRECTORY ${WORK})
file(READ ${SHUFFLES}/deckShuffleStandard1.json text)
string(REGEX MATCH "\\[[0-9,]+\\]" first "${text}")
if(NOT first)
  message(FATAL_ERROR "no deal found in deckShuffleStandard1.json")
endif()

# One won deal: it is the longest won deal, and it is deal 1.
file(WRITE ${WORK}/one.json "[${first}]\n")
execute_process(COMMAND ${DEALSIM} --mode standard --draw 1 --catalogue ${WORK}/one.json --threads 1 --stats
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dealsim failed (${rc}): ${err}")
endif()
if(NOT out MATCHES "won 1 ")
  message(FATAL_ERROR "the shipped deal is not won:\n${out}")
endif()
if(NOT out MATCHES "longest won deal: [0-9]+ moves \\(deal 1\\)")
  message(FATAL_ERROR "the only deal should be named deal 1:\n${out}")
endif()

# A broken second deal is named deal 2 in the error.
file(WRITE ${WORK}/broken.json "[${first}, [1, 2, 3]]\n")
execute_process(COMMAND ${DEALSIM} --mode standard --draw 1 --catalogue ${WORK}/broken.json --threads 1 --stats
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT err MATCHES "deal 2 is not")
  message(FATAL_ERROR "a broken second deal should be refused as deal 2 (${rc}):\n${err}")
endif()
