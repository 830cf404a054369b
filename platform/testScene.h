// "enginetest": the shell's own scene, for trying the renderer, input and lifecycle without
// the game: shapes, tinted images, texts with symbols, a tap counter and a pulsing circle.
#pragma once
#include "engine/engine.h"

namespace plat {

void registerEngineTestScene(eng::Engine& e);

}  // namespace plat
