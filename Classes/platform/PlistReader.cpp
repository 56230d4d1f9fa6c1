/*
 * Turns property-list bytes into Value containers through libplist. A file name is resolved and
 * loaded, the bytes pass cheap checks on size and NUL text, libplist builds its node tree, and a
 * Converter copies that tree depth first into Values. The result shares nothing with the tree,
 * which is freed on return. Failures come back as an empty optional with one line of text, and the
 * file functions put the requested name in front of it.
 */
#include "platform/PlistReader.h"

#include "platform/Base64.h"

#include <plist/plist.h>

#include <cinttypes>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>

#include "platform/FileUtils.h"

namespace engine {

namespace {

// Hostile files must fail cleanly, not exhaust the stack or memory.
constexpr int kMaxDepth = 256;
// Counts values over the whole document, nested ones included: 1048576 pass and the next one
// fails.
constexpr size_t kMaxNodes = 1u << 20;
// Seconds from the Unix epoch to the property-list epoch (2001-01-01).
constexpr int64_t kPlistEpoch = 978307200;

// Frees a whole tree from its root. Child nodes belong to the root, so only the root may be held
// this way.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// For the keys libplist hands out, which are malloc'ed copies the caller has to free.
struct MallocFree {
    void operator()(char* p) const { free(p); }
};
using CString = std::unique_ptr<char, MallocFree>;

// Formats in UTC, so 0 gives 2001-01-01T00:00:00Z. The sum is made in 64 bits and cannot overflow
// for a 32-bit input. A time gmtime_r cannot represent gives empty text.
std::string isoDate(int32_t sinceEpoch2001) {
    std::time_t t = static_cast<std::time_t>(kPlistEpoch + sinceEpoch2001);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The caller keeps n at 8 or less and the range inside the buffer; bytes 01 02 give 258.
uint64_t readBigEndian(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// libplist aborts the process (an assertion) when it hands out a dictionary
// key that holds a NUL character, and it has no accessor that avoids this.
// Such text is never legitimate in our files, so it is refused up front:
// XML may not contain NUL at all, and in the binary form every string object
// is checked. Objects this scan cannot make sense of are left to libplist,
// which refuses the same malformed files.
bool holdsNulText(const uint8_t* data, size_t size) {
    // Without the binary signature the data is taken as text, where a single zero byte is enough
    // to refuse it.
    if (size < 8 || std::memcmp(data, "bplist00", 8) != 0) return std::memchr(data, 0, size) != nullptr;
    if (size < 8 + 32) return false;
    // The binary form ends in a 32-byte trailer: byte 6 is the width of an offset table entry,
    // bytes 8 to 15 the object count, bytes 24 to 31 the position of the table.
    const uint8_t* trailer = data + size - 32;
    const size_t offsetSize = trailer[6];
    const uint64_t count = readBigEndian(trailer + 8, 8);
    const uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    // Dividing the remaining bytes avoids an overflow that count * offsetSize could have. With 100
    // bytes, a table at 60 and 2-byte entries, at most 20 objects are accepted, so the reads in
    // the loop stay inside the data.
    if (offsetSize < 1 || offsetSize > 8 || tableOffset >= size || count > (size - tableOffset) / offsetSize)
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t offset = readBigEndian(data + tableOffset + i * offsetSize, offsetSize);
        if (offset >= size) continue;
        const uint8_t marker = data[offset];
        const int type = marker >> 4;
        // 5: ASCII text, 6: UTF-16 text, 7: UTF-8 text.
        if (type != 5 && type != 6 && type != 7) continue;
        // The low four bits hold a length up to 14. The value 15 means an integer object follows
        // with the real length: 5F 10 14 is ASCII text of 20 characters that starts three bytes
        // after the marker.
        uint64_t length = marker & 0x0F;
        uint64_t start = offset + 1;
        if (length == 0x0F) {
            if (start >= size || (data[start] >> 4) != 1) continue;
            const size_t lengthBytes = size_t{1} << (data[start] & 0x0F);
            // The shift can give up to 32768, while readBigEndian only has room for 8 bytes.
            if (lengthBytes > 8 || start + 1 + lengthBytes > size) continue;
            length = readBigEndian(data + start + 1, lengthBytes);
            start += 1 + lengthBytes;
        }
        const uint64_t unit = type == 6 ? 2 : 1;
        // Compared in units, not bytes, so a huge length cannot wrap round: with 10 bytes left,
        // UTF-16 text may have at most 5 units.
        if (start > size || length > (size - start) / unit) continue;
        for (uint64_t c = 0; c < length; ++c) {
            const uint8_t* p = data + start + c * unit;
            // In UTF-16 a single zero byte is normal ("A" is 00 41); only a unit with both bytes
            // zero is NUL.
            if (p[0] == 0 && (unit == 1 || p[1] == 0)) return true;
        }
    }
    return false;
}

// Serves one document: the node count runs on across the recursion and is never reset. After
// convert returns false, error holds the reason.
class Converter {
public:
    std::string error;

    bool convert(plist_t node, Value& out, int depth) {
        // Checked before any work on the node, so each value counts once, containers as well as
        // their contents. The top value has depth 0.
        if (++nodes_ > kMaxNodes) return fail("too many values");
        if (depth > kMaxDepth) return fail("nested too deeply");
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = Value(b != 0);
            return true;
        }
        case PLIST_UINT: {
            // libplist keeps every integer in 64 bits; negative XML integers
            // come back as their two's complement.
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // Gives back the sign: a value with all 64 bits set becomes -1.
            out = Value(static_cast<long long>(u));
            return true;
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            out = Value(static_cast<unsigned long long>(u));
            return true;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            out = Value(d);
            return true;
        }
        case PLIST_STRING: {
            // By pointer and length: a string may hold NUL characters, which
            // the copying accessor refuses (it asserts).
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            out = Value(text ? std::string(text, static_cast<size_t>(length)) : std::string());
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            out = Value(isoDate(sec));
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            out = Value(bytes ? Base64::encode(bytes, static_cast<std::size_t>(length)) : std::string());
            return true;
        }
        case PLIST_ARRAY: {
            ValueVector items;
            uint32_t count = plist_array_get_size(node);
            // The count is only trusted for reserving memory below the node limit. A longer array
            // starts unreserved and fails in the loop once the limit is passed.
            items.reserve(count < kMaxNodes ? count : 0);
            for (uint32_t i = 0; i < count; ++i) {
                Value item;
                // The nested call has already set error, so the failure just travels up.
                if (!convert(plist_array_get_item(node, i), item, depth + 1)) return false;
                items.push_back(std::move(item));
            }
            out = Value(std::move(items));
            return true;
        }
        case PLIST_DICT: {
            ValueMap map;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return fail("unreadable dictionary");
            bool ok = true;
            for (;;) {
                char* rawKey = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(node, it, &rawKey, &child);
                // Takes ownership before the test for the end, so the key is freed on each way out
                // of this pass.
                CString key(rawKey);
                // A null child is how the iterator reports that no entries are left.
                if (!child) break;
                Value item;
                if (!convert(child, item, depth + 1)) {
                    // Leaves the loop instead of returning, because the iterator still has to be
                    // freed below.
                    ok = false;
                    break;
                }
                // The first of two equal keys wins, as in the level reader.
                map.emplace(key ? key.get() : "", std::move(item));
            }
            // The iterator is a plain malloc'ed block and is released whether or not the
            // conversion worked.
            free(it);
            if (!ok) return false;
            out = Value(std::move(map));
            return true;
        }
        default:
            return fail("a value of unknown type");
        }
    }

private:
    // Returns false so that callers can report and leave in one statement.
    bool fail(const char* why) {
        error = std::string("property list holds ") + why;
        return false;
    }
    size_t nodes_ = 0;
};

} // namespace

// The steps run from cheap to costly, and the text check has to come before the Converter asks
// libplist for dictionary keys.
std::optional<Value> PlistReader::parseValue(const uint8_t* data, size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "property list is empty";
        return std::nullopt;
    }
    // libplist takes a 32-bit length; this test keeps the cast below from cutting the size short.
    if (size > std::numeric_limits<uint32_t>::max()) {
        error = "property list is too large";
        return std::nullopt;
    }
    if (holdsNulText(data, size)) {
        error = "property list holds text with a NUL character";
        return std::nullopt;
    }
    plist_t raw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &raw);
    PlistPtr root(raw);
    // The return code is not looked at: a root that is still null means neither form could be
    // parsed.
    if (!root) {
        error = "not a property list (neither XML nor binary form could be read)";
        return std::nullopt;
    }
    Converter converter;
    Value top;
    if (!converter.convert(root.get(), top, 0)) {
        error = converter.error;
        return std::nullopt;
    }
    return top;
}

// An error from parseValue is passed on unchanged; only the test for a dictionary is added here.
std::optional<ValueMap> PlistReader::parse(const uint8_t* data, size_t size, std::string& error) {
    auto top = parseValue(data, size, error);
    if (!top) return std::nullopt;
    if (top->getType() != Value::Type::Map) {
        error = "property list top value is not a dictionary";
        return std::nullopt;
    }
    return std::move(top->asValueMap());
}

std::optional<Value> PlistReader::readValueFile(const std::string& nameOrPath, std::string& error) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(nameOrPath);
    if (path.empty()) {
        error = nameOrPath + ": file not found";
        return std::nullopt;
    }
    auto bytes = files->getDataFromFile(path);
    if (!bytes) {
        error = nameOrPath + ": file cannot be read";
        return std::nullopt;
    }
    // Kept apart from error so that the name can be put in front of the reason.
    std::string why;
    auto top = parseValue(bytes->data(), bytes->size(), why);
    if (!top) {
        error = nameOrPath + ": " + why;
        return std::nullopt;
    }
    return top;
}

// The messages of readValueFile already carry the name, so only the one made here adds it.
std::optional<ValueMap> PlistReader::readFile(const std::string& nameOrPath, std::string& error) {
    auto top = readValueFile(nameOrPath, error);
    if (!top) return std::nullopt;
    if (top->getType() != Value::Type::Map) {
        error = nameOrPath + ": property list top value is not a dictionary";
        return std::nullopt;
    }
    return std::move(top->asValueMap());
}

} // namespace engine
