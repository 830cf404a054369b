// The shell's own window without a display: SDL's dummy video driver (the software renderer)
// for the test, the log quiet, and md as new afterwards.
#pragma once
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/md.h"
#include "engine/log.h"

namespace testsupport {

class DummyVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log::setQuiet(true);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        sol::resetMd();
    }
};

}  // namespace testsupport
