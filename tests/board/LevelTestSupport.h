#pragma once
// Points the resource search path at the small level files of the test data
// for the duration of one test, and puts the previous paths back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileUtils.h"

class TestLevelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        savedRoots_ = files->getResourceRoots();
        savedPaths_ = files->getSearchPaths();
        files->setResourceRoots({MATCH3_TEST_DATA});
        files->setSearchPaths({"levels"});
    }
    void TearDown() override {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoots(savedRoots_);
        files->setSearchPaths(savedPaths_);
    }

private:
    std::vector<std::string> savedRoots_;
    std::vector<std::string> savedPaths_;
};
