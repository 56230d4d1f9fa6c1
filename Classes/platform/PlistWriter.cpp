/*
 * Builds XML property-list text by appending to one string while walking the Value tree depth
 * first. writeValue picks the form by type, and the map and vector writers call it again for their
 * entries. The container writers place the tabs and line breaks around each entry; a value writes
 * only itself, starting at the current position.
 */
#include "platform/PlistWriter.h"

#include <cmath>
#include <cstdio>

#include "platform/Log.h"

namespace engine {

namespace {

// Works on single characters, so the ampersand of an entity just written is not escaped again:
// "a<b" becomes "a&lt;b". Quotes may stay, as the text only appears between tags.
void escape(const std::string& text, std::string& out) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
}

void indent(int depth, std::string& out) { out.append(static_cast<size_t>(depth), '\t'); }

void writeNumber(const Value& v, std::string& out) {
    // Has to come first, or a boolean would be written as the integer 1 or 0.
    if (v.isBoolean()) {
        out += v.asBool() ? "<true/>" : "<false/>";
        return;
    }
    double d = v.asDouble();
    // Just enough for the longest integer: 19 digits, a sign, 19 characters of tags and the
    // closing NUL make 40.
    char text[40];
    // 2^63 bounds what <integer> holds; beyond it, and for fractions, <real>.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
        // 3.0 becomes <integer>3</integer>, while 0.5 goes on to <real>.
        std::snprintf(text, sizeof text, "<integer>%lld</integer>", static_cast<long long>(d));
    } else if (std::isnan(d)) {
        std::snprintf(text, sizeof text, "<real>nan</real>");
    } else if (std::isinf(d)) {
        std::snprintf(text, sizeof text, "<real>%s</real>", d > 0 ? "+infinity" : "-infinity");
    } else {
        std::snprintf(text, sizeof text, "<real>%.17g</real>", d);
    }
    out += text;
}

void writeValue(const Value& v, int depth, std::string& out);

// The opening tag follows text the caller has already indented; depth is used for the entries (one
// deeper) and the closing tag.
void writeMap(const ValueMap& map, int depth, std::string& out) {
    if (map.empty()) {
        out += "<dict/>";
        return;
    }
    out += "<dict>\n";
    for (const auto& [key, value] : map) {
        // Tested before the key is written, because a key without a value would break the key and
        // value pairs.
        if (value.isNull()) {
            log("plist writer: key \"%s\" holds null, which a property list cannot hold; left out", key.c_str());
            continue;
        }
        indent(depth + 1, out);
        out += "<key>";
        escape(key, out);
        out += "</key>\n";
        indent(depth + 1, out);
        writeValue(value, depth + 1, out);
        out += '\n';
    }
    indent(depth, out);
    out += "</dict>";
}

void writeVector(const ValueVector& items, int depth, std::string& out) {
    if (items.empty()) {
        out += "<array/>";
        return;
    }
    out += "<array>\n";
    for (size_t i = 0; i < items.size(); ++i) {
        // Leaving an entry out moves the later ones down: [a, null, b] reads back as two entries,
        // with b at index 1.
        if (items[i].isNull()) {
            log("plist writer: array entry %zu is null, which a property list cannot hold; left out", i);
            continue;
        }
        indent(depth + 1, out);
        writeValue(items[i], depth + 1, out);
        out += '\n';
    }
    indent(depth, out);
    out += "</array>";
}

void writeValue(const Value& v, int depth, std::string& out) {
    switch (v.getType()) {
    case Value::Type::Number: writeNumber(v, out); break;
    case Value::Type::String:
        out += "<string>";
        escape(v.asString(), out);
        out += "</string>";
        break;
    case Value::Type::Map: writeMap(v.asValueMap(), depth, out); break;
    case Value::Type::Vector: writeVector(v.asValueVector(), depth, out); break;
    // Both container writers skip null entries beforehand, so this case adds nothing to their
    // output.
    case Value::Type::Null: break;
    }
}

} // namespace

std::string PlistWriter::toXml(const ValueMap& map) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeMap(map, 0, out);
    out += "\n</plist>\n";
    return out;
}

} // namespace engine
