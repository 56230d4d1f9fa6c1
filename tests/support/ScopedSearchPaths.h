#pragma once
// Points FileUtils at other resource roots and search paths for as long as
// the object lives, then puts back whatever was there before.
#include "platform/FileUtils.h"

#include <string>
#include <vector>

class ScopedSearchPaths {
public:
    ScopedSearchPaths(const std::vector<std::string>& roots, const std::vector<std::string>& searchPaths) {
        auto* files = engine::FileUtils::getInstance();
        _savedRoots = files->getResourceRoots();
        _savedPaths = files->getSearchPaths();
        files->setResourceRoots(roots);
        files->setSearchPaths(searchPaths);
    }
    ~ScopedSearchPaths() {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoots(_savedRoots);
        files->setSearchPaths(_savedPaths);
    }
    ScopedSearchPaths(const ScopedSearchPaths&) = delete;
    ScopedSearchPaths& operator=(const ScopedSearchPaths&) = delete;

private:
    std::vector<std::string> _savedRoots;
    std::vector<std::string> _savedPaths;
};
