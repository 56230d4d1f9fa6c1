#pragma once
// Points the resource search path at the small level files of the test data
// for the duration of one test, and puts the previous paths back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ScopedSearchPaths.h"

class TestLevelFiles : public ::testing::Test {
protected:
    void SetUp() override { _paths = std::make_unique<ScopedSearchPaths>(std::vector<std::string>{MATCH3_TEST_DATA},
                                                                         std::vector<std::string>{"levels"}); }
    void TearDown() override { _paths.reset(); }

private:
    std::unique_ptr<ScopedSearchPaths> _paths;
};
