// The one engine fixture of every test program: a fresh engine per test, the log quiet, on
// temporary documents and caches folders. Its resource folder is, as the test asks, the
// source tree's shipped resources (cards.json and the catalogue), the build's assembled ones
// (images and fonts too: the screenshots), or a fresh empty folder of its own (`res`), for
// tests that damage what is shipped. restartEngine() makes a new engine on the same folders,
// as the next start of the app finds them.
#pragma once
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "tests/support/tempDir.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    enum class Resources { Source, Build, Fresh };
    explicit EngineTest(Resources resources = Resources::Source) : resources_(resources) {
        eng::log::setQuiet(true);
        restartEngine();
    }
    // The engine goes first: what it holds may still write to the folders.
    ~EngineTest() override { engine_.reset(); }

    void restartEngine() {
        engine_.reset();
        engine_ = std::make_unique<eng::Engine>();
        engine_->files().setFolder(eng::Folder::Resource, resourceDir());
        engine_->files().setFolder(eng::Folder::Documents, docs.path());
        engine_->files().setFolder(eng::Folder::Caches, caches.path());
    }
    eng::Engine& e() { return *engine_; }
    eng::Group& stage() { return engine_->stage(); }
    // The real folder behind one of the app's folders.
    std::filesystem::path dir(eng::Folder f) const {
        return f == eng::Folder::Documents ? docs.path() : f == eng::Folder::Caches ? caches.path() : resourceDir();
    }

    TempDir docs, caches, res;
    std::unique_ptr<eng::Engine> engine_;

private:
    std::string resourceDir() const {
        switch (resources_) {
        case Resources::Source: return SOL_SOURCE_DIR "/resources";
        case Resources::Build: return SOL_RES_DIR;
        case Resources::Fresh: break;
        }
        return res.path();
    }
    Resources resources_;
};

}  // namespace testsupport
