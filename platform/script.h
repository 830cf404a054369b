// Script files for offscreen runs (the format: engine/script.h), and the recorder that writes
// the same format from a live session.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/script.h"
#include "platform/input.h"

namespace plat {

using eng::ScriptItem;
using eng::parseScript;
using eng::safeShotName;

// Reads a script file; a recording cut short by a crash (no closing bracket) still reads.
std::optional<std::vector<ScriptItem>> loadScript(const std::string& path);

// Writes every touch, key and lifecycle event with its engine time as it happens. Each item is
// flushed at once; a session that crashes leaves a file without its closing bracket, which
// loadScript still reads.
class Recorder {
public:
    bool open(const std::string& path);
    ~Recorder();
    void add(double t, const InputAction& a);
    void close();

private:
    void write(const eng::Json& item);
    std::FILE* f_ = nullptr;
    bool first_ = true;
};

}  // namespace plat
