// A fresh engine per test: quiet log, the shipped resources from the source tree, and
// temporary documents and caches folders.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "tests/support/tempDir.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        eng::log::setQuiet(true);
        engine_ = std::make_unique<eng::Engine>();
        engine_->files().setFolder(eng::Folder::Resource, SOL_SOURCE_DIR "/resources");
        engine_->files().setFolder(eng::Folder::Documents, docs.path());
        engine_->files().setFolder(eng::Folder::Caches, caches.path());
    }
    eng::Engine& e() { return *engine_; }
    eng::Group& stage() { return engine_->stage(); }

    TempDir docs, caches;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace testsupport
