/*
 * Checks that property lists survive the trip from a value tree to bytes and back, and that bad
 * input is refused with a reason. Trees made in the tests go through PlistWriter as XML, or are
 * built with libplist and turned into the binary form, and then reach PlistReader as a pointer and
 * a length. The reader answers with an optional map and fills an error string, so each test
 * asserts the map before looking inside it. The log is shared by the whole process, and the test
 * that searches it clears it first.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/PlistReader.h"
#include "platform/PlistWriter.h"

using engine::PlistReader;
using engine::PlistWriter;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The length is passed along with the pointer, so NUL characters inside the text reach the reader
// instead of ending the input early.
std::optional<ValueMap> parseText(const std::string& text, std::string& error) {
    return PlistReader::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}

// A binary plist built by libplist itself, so the reader is checked against
// the binary form the tools of other platforms write.
std::vector<uint8_t> binaryPlist(plist_t root) {
    // Takes over root: the whole tree is freed here and the caller must not touch it, or any node
    // put into it, afterwards. The buffer belongs to libplist, so it is copied into the vector
    // before being given back with the library's own free function.
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    std::vector<uint8_t> bytes(bin, bin + length);
    plist_to_bin_free(bin);
    plist_free(root);
    return bytes;
}

// The values are picked to be easy to damage: a key with characters XML must escape, 0.1 which has
// no exact binary form, 4294967296 which is one more than 32 bits can hold, empty containers, a
// line break and non-ASCII text.
ValueMap sampleTree() {
    return ValueMap{
        {"frames", ValueMap{{"a & <b>.png", ValueMap{{"frame", Value("{{1,2},{3,4}}")}, {"rotated", Value(true)}}}}},
        {"numbers", ValueVector{Value(0), Value(-17), Value(0.1), Value(1e300), Value(-2.5), Value(4294967296LL)}},
        {"flags", ValueVector{Value(true), Value(false)}},
        {"empty map", ValueMap{}},
        {"empty list", ValueVector{}},
        {"text", Value("line\nbreak \"quoted\" ünïcode")},
    };
}

} // namespace

TEST(Plist, WriterOutputReadsBackAsTheSameTree) {
    const ValueMap tree = sampleTree();
    const std::string xml = PlistWriter::toXml(tree);
    std::string error;
    auto back = parseText(xml, error);
    ASSERT_TRUE(back) << error << "\n" << xml;
    EXPECT_EQ(Value(*back), Value(tree)) << xml;
    // The stored type is checked too, so a flag that came back as the number 1 would fail here.
    EXPECT_TRUE((*back)["flags"].asValueVector()[0].isBoolean());
    // Compared exactly, not within a tolerance: the writer has to print enough digits to restore
    // the very same double.
    EXPECT_EQ((*back)["numbers"].asValueVector()[2].asDouble(), 0.1);
}

TEST(Plist, WriterIsDeterministicWithSortedKeys) {
    // The keys are given in neither rising nor falling order, so sorted output cannot be an
    // accident of insertion.
    ValueMap tree{{"zeta", Value(1)}, {"alpha", Value(2)}, {"mid", Value(true)}};
    const std::string xml = PlistWriter::toXml(tree);
    EXPECT_EQ(xml, PlistWriter::toXml(ValueMap(tree)));
    EXPECT_LT(xml.find("<key>alpha</key>"), xml.find("<key>mid</key>"));
    EXPECT_LT(xml.find("<key>mid</key>"), xml.find("<key>zeta</key>"));
    EXPECT_NE(xml.find("<integer>2</integer>"), std::string::npos);
    EXPECT_NE(xml.find("<true/>"), std::string::npos);
}

TEST(Plist, WriterLeavesOutNullsAndSaysSo) {
    // Drops earlier messages, so the match at the end can only come from this write.
    engine::Log::clear();
    ValueMap tree{{"gone", Value()}, {"kept", Value(1)}, {"list", ValueVector{Value(), Value(2)}}};
    std::string error;
    auto back = parseText(PlistWriter::toXml(tree), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->count("gone"), 0u);
    // A null in a list leaves no gap: the list of null and 2 comes back as just 2, which moves
    // from index 1 to index 0.
    EXPECT_EQ((*back)["list"], Value(ValueVector{Value(2)}));
    EXPECT_TRUE(engine::Log::contains("\"gone\""));
}

TEST(Plist, FrameListFileReadsBooleansAsNumbers) {
    std::string error;
    auto map = PlistReader::readFile(std::string(MATCH3_TEST_DATA) + "/plist/frames.plist", error);
    ASSERT_TRUE(map) << error;
    // at() throws when a key is missing, where operator[] would quietly add an empty value, and it
    // also works on a const map.
    const ValueMap& frame = (*map)["frames"].asValueMap().at("fruit_0_0.png").asValueMap();
    EXPECT_EQ(frame.at("rotated").asInt(), 1);
    EXPECT_EQ(frame.at("frame").asString(), "{{2,2},{62,62}}");
    EXPECT_EQ((*map)["metadata"].asValueMap().at("format").asInt(), 2);
}

TEST(Plist, BinaryFormWithDatesDataAndIntegers) {
    plist_t root = plist_new_dict();
    // Property list dates count from the start of 2001, not 1970, so 86400 seconds, one day, reads
    // back as 2 January 2001.
    plist_dict_set_item(root, "when", plist_new_date(86400, 0));
    plist_dict_set_item(root, "blob", plist_new_data("hello", 5));
    plist_dict_set_item(root, "count", plist_new_uint(42));
    plist_dict_set_item(root, "ok", plist_new_bool(1));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_real(0.5));
    plist_dict_set_item(root, "list", list);
    // The dictionary owns everything set into it, list included, so this one call frees all of it;
    // root and list are dangling from here on.
    const std::vector<uint8_t> bytes = binaryPlist(root);

    std::string error;
    auto map = PlistReader::parse(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ((*map)["when"].asString(), "2001-01-02T00:00:00Z");
    // Binary data arrives as Base64 text: the five bytes of "hello" become eight characters, the
    // last one padding.
    EXPECT_EQ((*map)["blob"].asString(), "aGVsbG8=");
    EXPECT_EQ((*map)["count"].asInt(), 42);
    EXPECT_EQ((*map)["ok"].asInt(), 1);
    EXPECT_EQ((*map)["list"].asValueVector().at(0).asDouble(), 0.5);
}

TEST(Plist, UnusableInputIsAnErrorNeverAHalfReadTree) {
    const std::string header = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    struct Case {
        const char* name;
        std::string text;
        const char* errorPart;
    };
    // Each case names a fragment of the error it must give, so failing for another reason does not
    // pass. Texts holding NUL are put together from counted pieces, because a std::string made
    // from a plain literal stops at the first NUL.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"garbage", "this is not a plist", "not a property list"},
        {"array on top", header + "<array><integer>1</integer></array></plist>", "not a dictionary"},
        {"truncated", header + "<dict><key>a</key><integer>1</integer>", "not a property list"},
        // libplist aborts the process on some text holding NUL, so it never gets such text.
        {"NUL in XML text", header + "<dict><key>a</key><string>x" + std::string(1, '\0') + "y</string></dict></plist>",
         "NUL character"},
        {"NUL in binary text", std::string("bplist00\xd1\x01\x02\x53\x61\x00\x62\x51\x78\x08\x0b\x0f", 20) +
             std::string(6, '\0') + std::string("\x01\x01", 2) + std::string(7, '\0') + "\x03" + std::string(15, '\0') + "\x11",
         "NUL character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseText(c.text, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(Plist, MissingFileErrorNamesTheFile) {
    std::string error;
    EXPECT_FALSE(PlistReader::readFile("no_such_sheet.plist", error));
    EXPECT_NE(error.find("no_such_sheet.plist"), std::string::npos) << error;
}
