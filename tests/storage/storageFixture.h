// A fresh engine whose documents, caches and resource folders are new temporary folders.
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

namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log::setQuiet(true);
        std::string tmpl = (fs::temp_directory_path() / "sol-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        for (const char* d : {"documents", "caches", "resource"}) fs::create_directories(root / d);
        engine = std::make_unique<eng::Engine>();
        engine->files().setFolder(eng::Folder::Documents, (root / "documents").string());
        engine->files().setFolder(eng::Folder::Caches, (root / "caches").string());
        engine->files().setFolder(eng::Folder::Resource, (root / "resource").string());
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path dir(eng::Folder f) const {
        return root / (f == eng::Folder::Documents ? "documents" : f == eng::Folder::Caches ? "caches" : "resource");
    }
    void write(eng::Folder f, const std::string& name, const std::string& bytes) const {
        std::ofstream(dir(f) / name, std::ios::binary) << bytes;
    }
    std::string read(eng::Folder f, const std::string& name) const {
        std::ifstream in(dir(f) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path root;
    std::unique_ptr<eng::Engine> engine;
};
