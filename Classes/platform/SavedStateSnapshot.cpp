/*
 * Copies the player's key-values, item balances and files into maps, and puts such a copy back.
 * capture() joins captureProgress() and captureFiles(); toJson() and fromJson() carry the result
 * through a JSON object. restore() writes key-values first, then balances, then files through
 * writeFiles(), and stops at the first failure with the reason in `error`; steps already done are
 * not undone. digest() covers key-values and balances, not files.
 */
#include "platform/SavedStateSnapshot.h"

#include "platform/Base64.h"
#include "platform/FileUtils.h"
#include "platform/ItemBalanceStore.h"
#include "platform/Log.h"
#include "platform/StateDigest.h"
#include "platform/UserDefault.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// Photos are the largest files the game keeps; anything far bigger is not
// the player's progress.
constexpr std::uintmax_t kLargestFile = 4 * 1024 * 1024;

// `name` is the path relative to the writable directory. The first test is a prefix match, so it
// also covers names such as save.sqlite-wal; the .corrupt- and .tmp marks count anywhere in the
// path, folders included.
bool leftOut(const std::string& name) {
    return name.rfind("save.sqlite", 0) == 0 || name == "analytics.log" || name.find(".corrupt-") != std::string::npos ||
           name.find(".tmp") != std::string::npos;
}

// The whole text must be a number: "12" gives 12, while "12x" stops before the end and "" has no
// digits, so both fail. from_chars ignores the locale, so the decimal sign is always a point.
template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

SavedStateSnapshot SavedStateSnapshot::captureProgress() {
    SavedStateSnapshot state;
    for (auto& [key, entry] : UserDefault::getInstance()->entries())
        state.keyValues[key] = KeyValue{entry.type, entry.text};
    StoreError error;
    state.balances = ItemBalanceStore::getInstance()->balances(error);
    if (error.failed()) log("SavedStateSnapshot: %s", error.message.c_str());
    return state;
}

std::map<std::string, std::string> SavedStateSnapshot::captureFiles() {
    std::map<std::string, std::string> found;
    FileUtils* files = FileUtils::getInstance();
    const std::filesystem::path root = files->getWritablePath();
    std::error_code ec;
    // The error_code forms keep directory errors from throwing; an error ends the walk, and the
    // files found so far are returned.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code itemError;
        if (!it->is_regular_file(itemError)) continue;
        // Forward slashes on every platform; writeFiles() appends this name to the writable path
        // again.
        std::string name = it->path().lexically_relative(root).generic_string();
        if (leftOut(name)) continue;
        // A file of exactly the limit is kept. When the size cannot be read, file_size returns the
        // largest uintmax_t, so that file is left out too.
        if (it->file_size(itemError) > kLargestFile) {
            log("SavedStateSnapshot: leaving out %s (larger than %ju bytes)", name.c_str(), kLargestFile);
            continue;
        }
        if (auto bytes = files->getStringFromFile(it->path().string())) found[name] = std::move(*bytes);
    }
    return found;
}

SavedStateSnapshot SavedStateSnapshot::capture() {
    SavedStateSnapshot state = captureProgress();
    state.files = captureFiles();
    return state;
}

bool SavedStateSnapshot::writeFiles(const std::map<std::string, std::string>& files, std::string& error) {
    FileUtils* fileUtils = FileUtils::getInstance();
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path relative(name);
        bool inside = !name.empty() && relative.is_relative();
        // Compares whole path components: "a/../b" is refused, but a file called "a..b" passes.
        // Empty and absolute names have already failed above.
        for (const auto& part : relative) inside = inside && part != ".." && part != ".";
        if (!inside) {
            error = "file \"" + name + "\" is not a path below the writable directory";
            return false;
        }
        const std::string path = fileUtils->getWritablePath() + name;
        if (relative.has_parent_path()) fileUtils->createDirectory(std::filesystem::path(path).parent_path().string());
        if (!fileUtils->writeStringToFile(bytes, path)) {
            error = "cannot write " + name;
            return false;
        }
    }
    return true;
}

// Only keys and items named in the snapshot are touched; others in the stores keep their present
// values.
bool SavedStateSnapshot::restore(std::string& error) const {
    UserDefault* store = UserDefault::getInstance();
    for (const auto& [key, value] : keyValues) {
        const char* k = key.c_str();
        bool ok = true;
        // The type is a plain integer that may have come from JSON, so `default` refuses numbers
        // that match no known type.
        switch (static_cast<UserDefault::Type>(value.type)) {
        // Any text other than "true" restores as false, without an error.
        case UserDefault::Type::Bool: store->setBoolForKey(k, value.text == "true"); break;
        case UserDefault::Type::Integer: {
            int n = 0;
            ok = parseNumber(value.text, n);
            if (ok) store->setIntegerForKey(k, n);
            break;
        }
        case UserDefault::Type::Float: {
            float f = 0;
            ok = parseNumber(value.text, f);
            if (ok) store->setFloatForKey(k, f);
            break;
        }
        case UserDefault::Type::Double: {
            double d = 0;
            ok = parseNumber(value.text, d);
            if (ok) store->setDoubleForKey(k, d);
            break;
        }
        case UserDefault::Type::String: store->setStringForKey(k, value.text); break;
        default: ok = false; break;
        }
        if (!ok) {
            error = "saved key \"" + key + "\" has type " + std::to_string(value.type) + " and value \"" + value.text +
                    "\", which do not go together";
            return false;
        }
    }
    // No result is taken from the setters above, so this is where a failed write is noticed.
    if (!store->flush()) {
        error = "the key-value store cannot be written";
        return false;
    }
    ItemBalanceStore* balanceStore = ItemBalanceStore::getInstance();
    for (const auto& [item, amount] : balances) {
        StoreError storeError;
        // The balance is reached by its difference: holding 7 with 3 saved takes 4, holding 3 with
        // 7 saved gives 4, and equal amounts change nothing. `held` is not updated, so at most one
        // of the two runs; a failed read skips both.
        int held = balanceStore->getBalance(item, storeError);
        if (!storeError.failed() && held > amount) balanceStore->take(item, held - amount, storeError);
        if (!storeError.failed() && held < amount) balanceStore->give(item, amount - held, storeError);
        if (storeError.failed()) {
            error = "balance " + item + ": " + storeError.message;
            return false;
        }
    }
    return writeFiles(files, error);
}

uint64_t SavedStateSnapshot::digest() const {
    StateDigest digest;
    for (const auto& [key, value] : keyValues) {
        digest.add(key);
        digest.add(static_cast<int64_t>(value.type));
        digest.add(value.text);
    }
    // Marks where the key-values end and the balances begin. Digests can be compared only when
    // both sides feed the same fields in the same order.
    digest.add(std::string_view("balances"));
    for (const auto& [item, amount] : balances) {
        digest.add(item);
        digest.add(static_cast<int64_t>(amount));
    }
    return digest.value();
}

// The caller owns the returned tree and must free it with cJSON_Delete. A key-value becomes a
// pair, so type 2 with text "5" is written as [2,"5"].
cJSON* SavedStateSnapshot::toJson() const {
    cJSON* root = cJSON_CreateObject();
    cJSON* kv = cJSON_AddObjectToObject(root, "kv");
    for (const auto& [key, value] : keyValues) {
        cJSON* pair = cJSON_CreateArray();
        cJSON_AddItemToArray(pair, cJSON_CreateNumber(value.type));
        cJSON_AddItemToArray(pair, cJSON_CreateString(value.text.c_str()));
        cJSON_AddItemToObject(kv, key.c_str(), pair);
    }
    cJSON* amounts = cJSON_AddObjectToObject(root, "balances");
    for (const auto& [item, amount] : balances) cJSON_AddNumberToObject(amounts, item.c_str(), amount);
    cJSON* fileObject = cJSON_AddObjectToObject(root, "files");
    // File bytes may include zeros, which would cut a C string short, hence base64.
    for (const auto& [name, bytes] : files)
        cJSON_AddStringToObject(fileObject, name.c_str(), Base64::encode(bytes).c_str());
    return root;
}

bool SavedStateSnapshot::fromJson(const cJSON* json, SavedStateSnapshot& out, std::string& error) {
    // Emptied first, so after a failure `out` holds just the entries read before it; use it only
    // when the result is true.
    out = {};
    if (!cJSON_IsObject(json)) {
        error = "the saved state is not an object";
        return false;
    }
    const cJSON* kv = cJSON_GetObjectItemCaseSensitive(json, "kv");
    const cJSON* amounts = cJSON_GetObjectItemCaseSensitive(json, "balances");
    const cJSON* fileObject = cJSON_GetObjectItemCaseSensitive(json, "files");
    // A missing member is a null pointer, which cJSON_IsObject rejects, so absent and wrongly
    // typed members both end here.
    if (!cJSON_IsObject(kv) || !cJSON_IsObject(amounts) || !cJSON_IsObject(fileObject)) {
        error = "the saved state needs \"kv\", \"balances\" and \"files\" objects";
        return false;
    }
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, kv) {
        // Fetched before the checks below: a missing element comes back as null, which the type
        // tests refuse.
        const cJSON* type = cJSON_GetArrayItem(item, 0);
        const cJSON* text = cJSON_GetArrayItem(item, 1);
        if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != 2 || !cJSON_IsNumber(type) || !cJSON_IsString(text)) {
            error = std::string("saved key \"") + (item->string ? item->string : "") + "\" is not [type, text]";
            return false;
        }
        out.keyValues[item->string] = KeyValue{type->valueint, text->valuestring};
    }
    cJSON_ArrayForEach(item, amounts) {
        if (!cJSON_IsNumber(item)) {
            error = std::string("balance \"") + (item->string ? item->string : "") + "\" is not a number";
            return false;
        }
        // valueint drops a fraction, so 3.7 is read as 3.
        out.balances[item->string] = item->valueint;
    }
    cJSON_ArrayForEach(item, fileObject) {
        // A value that is not a string and a text that does not decode both become nullopt and
        // share one message.
        std::optional<std::string> bytes = cJSON_IsString(item) ? Base64::decode(item->valuestring) : std::nullopt;
        if (!bytes) {
            error = std::string("saved file \"") + (item->string ? item->string : "") + "\" is not base64 text";
            return false;
        }
        out.files[item->string] = std::move(*bytes);
    }
    return true;
}

} // namespace engine
