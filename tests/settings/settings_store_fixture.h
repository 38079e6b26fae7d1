#pragma once

#include "native/native_file_system.h"
#include "settings/settings_store.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// What the settings tests of every system share: the files' bytes, and a store on the real file calls whose
// flushes are counted and can fail.

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> entries(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The real reading and writing, with flushes that are counted and can fail the one between writing the temporary
// file and renaming it, and a temporary file that a test can pass through a stream of its own (wrapCreated).
struct ScriptedSync : NativeFileSystem
{
    void SyncFile(const std::filesystem::path& file) override
    {
        ++fileSyncs;
        if (failFile) {
            throw std::system_error(EIO, std::generic_category(), "flush to disk");
        }
        EXPECT_EQ(readBytes(file).size() >= 8, true) << "the data is written before it is flushed";
    }
    void SyncDirectory(const std::filesystem::path&) override { ++directorySyncs; }
    std::FILE* createFile(const std::filesystem::path& file) override
    {
        std::FILE* real = NativeFileSystem::createFile(file);
        return wrapCreated ? wrapCreated(real) : real;
    }

    bool failFile = false;
    std::function<std::FILE*(std::FILE*)> wrapCreated;
    int fileSyncs = 0;
    int directorySyncs = 0;
};

class SettingsStoreTest : public ::testing::Test
{
protected:
    TempDir dir;
    ScriptedSync sync;
    std::ostringstream errors;
    DirectorySettingsStore store{dir.path(), sync, errors};
};
