#pragma once
// A quiet headless host whose writable folder is searched first, so a
// benchmark can ship its own level files next to the game's.
#include "board/BoxScene.h"
#include "board/LevelFile.h"
#include "headless/HeadlessHost.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Scene.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

class BenchHost {
public:
    BenchHost() {
        engine::Log::setQuiet(true);
        host = std::make_unique<HeadlessHost>();
        auto* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), host->writableDir());
        files->setSearchPaths(paths);
    }
    // Writes the level file of `level` ("level%03u.txt") where the game finds it.
    void writeLevel(unsigned level, const std::string& json) const {
        std::ofstream(host->writableDir() + LevelFile::fileNameFor(level)) << json;
    }

    std::unique_ptr<HeadlessHost> host;
};

// The smallest play screen a board needs: it holds the board and answers
// nothing else.
class BenchScene : public engine::Scene, public BoxScene {
public:
    ENGINE_CREATE_FUNC(BenchScene)
    engine::Node* getBoxLayer() override { return this; }
};
