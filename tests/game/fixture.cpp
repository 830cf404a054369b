/*
 * Runs the app headless for a test and lets the test reach into it. start() is the one path to a
 * running app: SetUp(), restartApp() and setScreen() all go through it, so the phone's answers and
 * the screen size must be set before it runs. The lookups by name throw instead of returning null,
 * so a test can use their result directly.
 */
#include "tests/game/fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/md.h"
#include "engine/log.h"

namespace fs = std::filesystem;

using namespace sol;

void GameTest::SetUp() { start(); }

void GameTest::TearDown() {
    // The driver was built on a reference to the engine, so it goes first.
    driver_.reset();
    engine_.reset();
    services_ = nullptr;
    resetMd();
}

void GameTest::start() {
    driver_.reset();
    engine_.reset();  // the old app's state goes before the new one starts
    resetMd();
    restartEngine();
    auto services = std::make_unique<test::TestServices>();
    services->env = phone.environment;
    services->apiLevel = phone.androidApiLevel;
    services->statusBar = phone.statusBarHeight;
    services->wallSeconds = phone.wallSeconds;
    // The engine takes ownership on the next line. This plain pointer stays for services() and
    // must be cleared or replaced whenever the engine goes.
    services_ = services.get();
    engine_->setServices(std::move(services));
    engine_->setScreen(eng::letterbox(pixelWidth_, pixelHeight_));
    startApp(*engine_, startOptions);
}

void GameTest::restartApp() { start(); }

void GameTest::setScreen(int pixelWidth, int pixelHeight) {
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    start();
}

eng::Driver& GameTest::driver() {
    // Made on first use, so after a restart the next call binds to the new engine.
    if (!driver_) driver_ = std::make_unique<eng::Driver>(*engine_);
    return *driver_;
}

Game& GameTest::openTable() {
    auto& scenes = engine_->scenes();
    if (scenes.currentName() != "game") scenes.changeScene("game", 0);
    // A few frames at most: the scene appears at the end of its (empty) fade.
    for (int i = 0; i < 120 && (scenes.currentName() != "game" || scenes.inTransition()); ++i)
        advance(1000.0 / 60);
    auto* game = dynamic_cast<Game*>(scenes.current());
    if (!game || scenes.inTransition())
        throw std::runtime_error("the table did not appear (current scene \"" + scenes.currentName() + "\")");
    return *game;
}

eng::ObjPtr GameTest::object(const std::string& name) {
    eng::ObjPtr o = engine_->stage().findByName(name);
    if (!o) throw std::runtime_error("no display object \"" + name + "\" on the stage");
    return o;
}

const eng::Group& GameTest::group(const std::string& name) {
    auto* g = dynamic_cast<const eng::Group*>(object(name).get());
    if (!g) throw std::runtime_error("\"" + name + "\" is not a group");
    return *g;
}

std::vector<eng::ObjPtr> GameTest::marks() {
    std::vector<eng::ObjPtr> out;
    for (const eng::ObjPtr& o : group("tableGroup").children())
        if (o->name.rfind("highlight", 0) == 0) out.push_back(o);
    return out;
}

bool GameTest::docExists(const std::string& name) const { return fs::exists(docPath(name)); }

std::optional<std::string> GameTest::readDoc(const std::string& name) const {
    std::ifstream in(docPath(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void GameTest::writeDoc(const std::string& name, const std::string& text) const {
    std::ofstream(docPath(name), std::ios::binary) << text;
}

void GameTest::removeDoc(const std::string& name) const {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed removal passes silently.
    fs::remove(docPath(name), ec);
}
