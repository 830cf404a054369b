// One frame of the engine with a busy table: 300 objects, each with a running tween, and a
// few timers (the game clock and friends). Reports the cost of Engine::advance(1000/60).
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

void BM_EngineFrame(benchmark::State& state) {
    eng::log::setQuiet(true);
    eng::Engine e;
    eng::GroupPtr table = eng::addGroup(&e.sceneLayer());
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        eng::ObjPtr card = eng::addImage(table.get(), "assets/card.png", 40, 56);
        card->x = static_cast<float>(i % 7) * 45;
        card->y = static_cast<float>(i / 7) * 10;
        eng::TweenParams p;
        p.to = {{eng::Prop::X, card->x + 100}, {eng::Prop::Y, card->y + 50}, {eng::Prop::Alpha, 0.5f}};
        p.timeMs = 200 + static_cast<float>(i % 50);
        p.easing = eng::Easing::OutQuad;
        p.tag = "game";
        p.iterations = 0;  // endless, so every frame measures the same work
        e.tweens().animate(card, p);
    }
    int ticks = 0;
    for (int i = 0; i < 5; ++i)
        e.timers().after(100 + i * 150, [&](const eng::TimerEvent&) { ++ticks; }, 0, "game");
    for (auto _ : state) {
        e.advance(1000.0 / 60);
        benchmark::DoNotOptimize(ticks);
    }
    state.counters["tweens"] = static_cast<double>(e.tweens().activeCount());
}
BENCHMARK(BM_EngineFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
