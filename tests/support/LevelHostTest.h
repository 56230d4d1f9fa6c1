#pragma once
// A headless host whose test writes its own levels: they sit in a folder
// searched before the game's level files. The log stays quiet while the
// test runs and is printed when it fails, where it explains the failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/LevelFile.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "support/EffectCount.h"

class LevelHostTest : public ::testing::Test {
protected:
    void startHost(const HeadlessOptions& options = {}) {
        engine::Log::clear();
        engine::Log::setQuiet(true);
        host = std::make_unique<HeadlessHost>(options);
        auto* files = engine::FileUtils::getInstance();
        levelDir = host->writableDir() + "levels/";
        files->createDirectory(levelDir);
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), levelDir);
        files->setSearchPaths(paths);
    }

    void TearDown() override {
        if (HasFailure())
            for (const std::string& line : engine::Log::lines())
                std::fprintf(stderr, "log: %s\n", line.c_str());
        host.reset();
    }

    // Writes the level file and makes it the current level.
    void useLevel(const std::string& json, unsigned level = 1) {
        std::ofstream(levelDir + LevelFile::fileNameFor(level)) << json;
        DataManager::getInstance()->setCurLevel(level);
    }

    int effectCount(const std::string& file) { return countEffects(*host, file); }
    bool effectPlayed(const std::string& file) { return effectCount(file) > 0; }

    std::unique_ptr<HeadlessHost> host;
    std::string levelDir;
};
