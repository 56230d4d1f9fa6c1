/*
 * Expands one compact line of text into many named entries with parameters. A line is split into
 * tokens, each token is sorted into a range or a plain parameter, and every combination of range
 * values yields one member. The range variables are filled into the name pattern and the parameter
 * values, and the results stay strings until a getter converts them. Malformed input is reported
 * by exceptions.
 */
#pragma once
// Name families and painter parameters of the catalog and the name list.
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

class Params {
public:
    std::map<std::string, std::string> values;

    bool has(const std::string& key) const { return values.count(key) != 0; }
    std::string str(const std::string& key, const std::string& fallback = "") const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    // The fallback covers only a missing key. A value that is present but doesn't start with a
    // number, even an empty one, makes std::stoi throw.
    int num(const std::string& key, int fallback = 0) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : std::stoi(it->second);
    }
    // Flags are written as numbers: a missing key or "0" is false, other numbers are true, and a
    // word such as "yes" throws.
    bool flag(const std::string& key) const { return num(key, 0) != 0; }
};

struct FamilyMember {
    std::string name;
    Params params;
};

// Splits a line into tokens; "double quoted" parts keep their blanks.
inline std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    // `any` records that a token has begun even if it holds no characters, so "" yields an empty
    // token while a run of blanks yields none.
    bool quoted = false, any = false;
    for (char ch : line) {
        // Quotes may open in the middle of a token and are dropped: text="a b" becomes the single
        // token text=a b.
        if (ch == '"') { quoted = !quoted; any = true; continue; }
        if (!quoted && (ch == ' ' || ch == '\t')) {
            if (any) tokens.push_back(current);
            current.clear();
            any = false;
            continue;
        }
        current += ch;
        any = true;
    }
    if (any) tokens.push_back(current);
    return tokens;
}

// Replaces {var}, {var:02}, {var+N}, {var-N} with the variable's value.
inline std::string substitute(const std::string& text, const std::map<std::string, std::string>& vars) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') { out += text[i]; continue; }
        size_t close = text.find('}', i);
        if (close == std::string::npos) throw std::runtime_error("unclosed { in " + text);
        std::string inner = text.substr(i + 1, close - i - 1);
        std::string var = inner, format;
        int delta = 0;
        size_t op = inner.find_first_of(":+-");
        if (op != std::string::npos) {
            var = inner.substr(0, op);
            // Either a format or an offset applies, whichever sign comes first. The offset keeps
            // its sign for std::stoi, so {n+1} with n = 9 gives 10.
            if (inner[op] == ':') format = inner.substr(op + 1);
            else delta = std::stoi(inner.substr(op));
        }
        auto it = vars.find(var);
        if (it == vars.end()) throw std::runtime_error("unknown variable {" + var + "} in " + text);
        // Only values made entirely of digits count as numbers; others are inserted as they are,
        // ignoring format and offset.
        bool numeric = !it->second.empty() && it->second.find_first_not_of("0123456789") == std::string::npos;
        if (!numeric) {
            out += it->second;
        } else {
            int v = std::stoi(it->second) + delta;
            char buf[32];
            // Numbers are printed afresh, so 7 gives "07" with {n:02}, and a listed "07" gives "7"
            // with plain {n}.
            if (format == "02") std::snprintf(buf, sizeof buf, "%02d", v);
            else std::snprintf(buf, sizeof buf, "%d", v);
            out += buf;
        }
        // Resumes after the closing brace, so braces inside an inserted value are not expanded.
        i = close;
    }
    return out;
}

// A range token is "var=A..B" or "var=a,b,c"; everything else is a parameter.
inline bool parseRange(const std::string& token, std::string& var, std::vector<std::string>& values) {
    size_t eq = token.find('=');
    if (eq == std::string::npos) return false;
    std::string value = token.substr(eq + 1);
    size_t dots = value.find("..");
    if (dots != std::string::npos) {
        std::string a = value.substr(0, dots), b = value.substr(dots + 2);
        // Both ends must be plain digits. Otherwise the token stays a parameter, so a text such as
        // "Wait..." is not taken for a range.
        if (a.empty() || b.empty() || a.find_first_not_of("0123456789") != std::string::npos ||
            b.find_first_not_of("0123456789") != std::string::npos)
            return false;
        var = token.substr(0, eq);
        values.clear();
        // Both ends are included and leading zeros are lost: 08..10 gives 8, 9, 10.
        for (int v = std::stoi(a); v <= std::stoi(b); ++v) values.push_back(std::to_string(v));
        return true;
    }
    // A comma anywhere in the value makes it a list, so a plain parameter can't contain one unless
    // it also contains "..".
    if (value.find(',') != std::string::npos) {
        var = token.substr(0, eq);
        values.clear();
        size_t start = 0;
        // Running up to and including the size keeps a trailing empty item: "a,b," gives "a", "b"
        // and "".
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string::npos) comma = value.size();
            values.push_back(value.substr(start, comma - start));
            start = comma + 1;
        }
        return true;
    }
    return false;
}

// Expands one family: the name pattern and the key=value tokens that follow it.
inline std::vector<FamilyMember> expandFamily(const std::string& pattern, const std::vector<std::string>& tokens) {
    std::vector<std::pair<std::string, std::vector<std::string>>> ranges;
    std::vector<std::pair<std::string, std::string>> plain;
    for (const auto& token : tokens) {
        std::string var;
        std::vector<std::string> values;
        if (parseRange(token, var, values)) {
            ranges.emplace_back(var, values);
            continue;
        }
        size_t eq = token.find('=');
        if (eq == std::string::npos) throw std::runtime_error("expected key=value, got " + token);
        // Splits at the first equals sign, so the value may contain more of them.
        plain.emplace_back(token.substr(0, eq), token.substr(eq + 1));
    }
    std::vector<FamilyMember> members;
    std::vector<size_t> index(ranges.size(), 0);
    while (true) {
        std::map<std::string, std::string> vars;
        for (size_t r = 0; r < ranges.size(); ++r) vars[ranges[r].first] = ranges[r].second[index[r]];
        FamilyMember member;
        member.name = substitute(pattern, vars);
        // Range variables don't become parameters themselves; a token such as color={c} passes one
        // on. Keys are not substituted, and a repeated key keeps its last value.
        for (const auto& [key, value] : plain) member.params.values[key] = substitute(value, vars);
        members.push_back(std::move(member));
        // odometer over the ranges, last one fastest
        size_t r = ranges.size();
        // With a=1..2 and b=x,y the members come as 1x, 1y, 2x, 2y. A wheel that runs out resets
        // and carries to the one before it; when the first runs out, all combinations are done.
        while (r > 0) {
            --r;
            if (++index[r] < ranges[r].second.size()) break;
            index[r] = 0;
            if (r == 0) return members;
        }
        // Without ranges the loop above never runs, and the family is the single member just
        // built.
        if (ranges.empty()) return members;
    }
}

} // namespace assetgen
