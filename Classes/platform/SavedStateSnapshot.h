#pragma once
// Everything the player keeps between launches, taken as one value: the
// key-value store, the item balances and the small files of the writable
// directory (the configuration copy, the operator's parameters, photos).
// A session recording starts with one, so a play recorded on a player's
// machine replays from the same progress on any other; and its digest is
// the saved-progress part of the state checksum.
#include <cJSON.h>

#include <cstdint>
#include <map>
#include <string>

namespace engine {

class SavedStateSnapshot {
public:
    // The stores and files of the current writable directory, as they read now.
    static SavedStateSnapshot capture();
    // The key-value store and the balances only (what digest() covers).
    static SavedStateSnapshot captureProgress();
    // The files only, by their path below the writable directory.
    static std::map<std::string, std::string> captureFiles();
    // Writes files given by their path below the writable directory; false
    // (with the reason) for a path that leaves it or a write that fails.
    static bool writeFiles(const std::map<std::string, std::string>& files, std::string& error);

    // Writes this state into the current writable directory, replacing
    // what the stores hold for the same keys; false (with the reason) when
    // a store or a file refuses.
    bool restore(std::string& error) const;

    // A digest of the key-value store and the balances (the saved progress);
    // the files are carried but not compared.
    uint64_t digest() const;

    // {"kv": {key: [type, text]}, "balances": {id: n}, "files": {name: base64}}
    cJSON* toJson() const;
    // false (with the reason) when `json` is not that shape.
    static bool fromJson(const cJSON* json, SavedStateSnapshot& out, std::string& error);

    struct KeyValue {
        int type = 0;
        std::string text;
        bool operator==(const KeyValue&) const = default;
    };
    std::map<std::string, KeyValue> keyValues;
    std::map<std::string, int> balances;
    // Path below the writable directory ("config.json",
    // "Plumquest2/image/newPhoto.jpg") -> bytes. The save database itself and
    // the analytics log are not files the game reads back, so they are left out.
    std::map<std::string, std::string> files;
};

} // namespace engine
