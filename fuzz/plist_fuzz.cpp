// Feeds arbitrary bytes to the property-list reader (both forms). A tree it
// accepts must survive being written as XML and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/PlistReader.h"
#include "platform/PlistWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::setQuiet(true);
    std::string error;
    auto map = engine::PlistReader::parse(data, size, error);
    if (!map) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string xml = engine::PlistWriter::toXml(*map);
    std::string again;
    auto back = engine::PlistReader::parse(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), again);
    if (!back || engine::Value(*back) != engine::Value(*map)) std::abort();
    return 0;
}
