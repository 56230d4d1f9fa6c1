#pragma once
// The catalog of pictures (data/catalog.txt) expanded into single pictures.
#include "Params.h"

#include <string>
#include <vector>

namespace assetgen {

struct PictureSpec {
    std::string name;
    std::string group;   // sheet name, or the folder of a loose file
    bool looseFile = false;
    int width = 0, height = 0;
    std::string painter;
    Params params;
};

std::vector<PictureSpec> loadCatalog(const std::string& path);

} // namespace assetgen
