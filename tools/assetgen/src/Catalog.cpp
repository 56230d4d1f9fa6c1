/*
 * Reads the catalog text line by line into a flat list of picture specs. A section line sets the
 * group and the loose flag, which stay in force for the picture lines after it; expandFamily may
 * turn one such line into several specs. The first bad line ends the load with an exception naming
 * path and line.
 */
#include "Catalog.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace assetgen {

std::vector<PictureSpec> loadCatalog(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read catalog " + path);
    std::vector<PictureSpec> pictures;
    std::set<std::string> seen;
    std::string group;
    bool loose = false;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        auto where = [&] { return path + ":" + std::to_string(lineNumber) + ": "; };
        size_t hash = line.find('#');
        // A '#' glued to the text before it, as in a#b, is kept as data.
        if (hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ')) line = line.substr(0, hash);
        auto tokens = tokenize(line);
        if (tokens.empty()) continue;
        if (tokens[0] == "[sheet" || tokens[0] == "[files") {
            if (tokens.size() != 2 || tokens[1].back() != ']') throw std::runtime_error(where() + "bad section");
            loose = tokens[0] == "[files";
            // "[sheet hud]" arrives as "[sheet" and "hud]"; dropping the bracket leaves "hud".
            group = tokens[1].substr(0, tokens[1].size() - 1);
            continue;
        }
        if (group.empty()) throw std::runtime_error(where() + "picture outside a section");
        if (tokens.size() < 4) throw std::runtime_error(where() + "expected name w h painter");
        std::vector<std::string> rest(tokens.begin() + 4, tokens.end());
        for (auto& member : expandFamily(tokens[0], rest)) {
            PictureSpec pic;
            pic.name = member.name;
            pic.group = group;
            pic.looseFile = loose;
            pic.width = std::stoi(tokens[1]);
            pic.height = std::stoi(tokens[2]);
            pic.painter = tokens[3];
            pic.params = member.params;
            // Names must be unique across the whole catalog, not just within their section.
            if (!seen.insert(pic.name).second) throw std::runtime_error(where() + "duplicate picture " + pic.name);
            pictures.push_back(std::move(pic));
        }
    }
    return pictures;
}

} // namespace assetgen
