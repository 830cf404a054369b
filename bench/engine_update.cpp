// One frame of the engine with a busy table: 300 objects, each with a running tween, and a
// few timers (the game clock and friends). Reports the cost of Engine::advance(1000/60).
//   BM_EngineFrame       the tweens and owner-less timers alone
//   BM_EngineFrameOwned  the same with the timers owned by the table, 20 sequences on tween
//                        steps, and a paused HUD of 50 tweens, 5 timers and 5 sequences
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

eng::TweenParams endless(const eng::ObjPtr& o, int i) {
    eng::TweenParams p;
    p.to = {{eng::Prop::X, o->x + 100}, {eng::Prop::Y, o->y + 50}, {eng::Prop::Alpha, 0.5f}};
    p.timeMs = 200 + static_cast<float>(i % 50);
    p.easing = eng::Easing::OutQuad;
    p.tag = "game";
    p.iterations = 0;  // endless, so every frame measures the same work
    return p;
}

// `objects` cards in a group, each with an endless tween.
eng::GroupPtr table(eng::Engine& e, int objects) {
    eng::GroupPtr g = eng::addGroup(&e.sceneLayer());
    for (int i = 0; i < objects; ++i) {
        eng::ObjPtr card = eng::addImage(g.get(), "assets/card.png", 40, 56);
        card->x = static_cast<float>(i % 7) * 45;
        card->y = static_cast<float>(i / 7) * 10;
        e.tweens().animate(card, endless(card, i));
    }
    return g;
}

void measure(benchmark::State& state, eng::Engine& e, const int& ticks) {
    for (auto _ : state) {
        e.advance(1000.0 / 60);
        benchmark::DoNotOptimize(ticks);
    }
    state.counters["tweens"] = static_cast<double>(e.tweens().activeCount());
}

void BM_EngineFrame(benchmark::State& state) {
    eng::log::setQuiet(true);
    eng::Engine e;
    table(e, static_cast<int>(state.range(0)));
    int ticks = 0;
    for (int i = 0; i < 5; ++i)
        e.timers().after(100 + i * 150, [&](const eng::TimerEvent&) { ++ticks; }, 0, "game");
    measure(state, e, ticks);
}
BENCHMARK(BM_EngineFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameOwned(benchmark::State& state) {
    eng::log::setQuiet(true);
    eng::Engine e;
    eng::GroupPtr cards = table(e, static_cast<int>(state.range(0)));
    eng::GroupPtr hud = table(e, 50);
    int ticks = 0;
    for (int i = 0; i < 5; ++i) {
        e.timers().after(cards, 100 + i * 150, [&](const eng::TimerEvent&) { ++ticks; }, 0, "game");
        e.timers().after(hud, 100 + i * 150, [&](const eng::TimerEvent&) { ++ticks; }, 0, "hud");
    }
    for (int i = 0; i < 25; ++i) {
        eng::GroupPtr owner = i < 20 ? cards : hud;
        eng::ObjPtr card = owner->child(static_cast<std::size_t>(i));
        e.sequence(owner, "hint").delay(10).call([&] { ++ticks; }).tween(card, endless(card, i)).start();
    }
    e.pauseOwned(*hud);
    measure(state, e, ticks);
}
BENCHMARK(BM_EngineFrameOwned)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
