# Proves that layers.cmake catches a forbidden include: a tiny tree with one good and one
# planted bad file of each kind must be refused, naming each bad line, and the good files alone
# must pass.
#   cmake -DCHECK=<layers.cmake> -DWORK=<scratch dir> -P tests/layers_planted.cmake
file(REMOVE_RECURSE ${WORK})
# The good files reach down across floors, as the tree does: a too strict check fails here.
file(WRITE ${WORK}/rules/klondike.cpp "#include \"rules/klondike.h\"\n#include \"engine/log.h\"\n#include \"table/tableModel.h\"\n#include \"storage/gamesave.h\"\n")
file(WRITE ${WORK}/table/scene/game.cpp "#include \"rules/klondike.h\"\n#include \"engine/engine.h\"\n#include \"screens/button.h\"\n#include \"app/md.h\"\n")
file(WRITE ${WORK}/ads/adMethod.cpp "#include \"screens/button.h\"\n#include \"app/tags.h\"\n")
file(WRITE ${WORK}/app/startup.cpp "#include \"hints/scene/simulation.h\"\n#include \"ads/adMethod.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a clean tree was refused:\n${out}")
endif()

set(planted
  "rules/bad.cpp|#include \"table/scene/game.h\"|model code includes scene"
  "hints/bad.h|#include \"engine/display.h\"|display or scene header of the engine"
  "engine/bad.cpp|#include \"rules/klondike.h\"|the engine includes something outside"
  "screens/bad.cpp|#include <SDL.h>|SDL outside the platform"
  "platform/bad.cpp|#include \"app/startup.h\"|the platform includes the game"
  "ads/bad.cpp|#include \"platform/shell.h\"|scene code includes the platform"
  "storage/bad.cpp|#include \"rules/scoringMode.h\"|the model floor storage includes the higher floor rules"
  "screens/bad.cpp|#include \"table/scene/game.h\"|the scene floor screens includes the higher floor table/scene"
  "ads/bad.h|#include \"app/startup.h\"|the scene floor ads includes the higher floor start-up")
foreach(p ${planted})
  string(REPLACE "|" ";" parts "${p}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 reason)
  file(WRITE ${WORK}/${file} "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "planted ${file} (${line}) was not refused")
  endif()
  string(FIND "${out}" "${file}: #include" at)
  string(FIND "${out}" "${reason}" at2)
  if(at EQUAL -1 OR at2 EQUAL -1)
    message(FATAL_ERROR "planted ${file} refused without naming it as \"${reason}\":\n${out}")
  endif()
  file(REMOVE ${WORK}/${file})
endforeach()
message(STATUS "layers: every planted include was refused")
