// The storage tests' fixture: the engine fixture whose resource folder, too, is a new temporary one.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "tests/support/engineFixture.h"

namespace fs = std::filesystem;

// The engine fixture on a resource folder of its own, with helpers to write and read the
// files behind the app's folders.
class StorageTest : public testsupport::EngineTest {
protected:
    StorageTest() : EngineTest(Resources::Fresh) {}

    void write(eng::Folder f, const std::string& name, const std::string& bytes) const {
        std::ofstream(dir(f) / name, std::ios::binary) << bytes;
    }
    std::string read(eng::Folder f, const std::string& name) const {
        std::ifstream in(dir(f) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
