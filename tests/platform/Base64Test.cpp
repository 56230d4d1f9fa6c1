// Base64 carries bytes through text (plist data, replies and pictures in
// session recordings): every length comes back byte for byte, and text that
// is not base64 is refused rather than half decoded.
#include "platform/Base64.h"

#include <gtest/gtest.h>

#include <string>

using engine::Base64;

namespace {

TEST(Base64Test, BytesOfEveryLengthComeBackTheSame) {
    EXPECT_EQ(Base64::encode(std::string("Man")), "TWFu");
    EXPECT_EQ(Base64::encode(std::string("Ma")), "TWE=");
    EXPECT_EQ(Base64::encode(std::string("M")), "TQ==");
    std::string bytes;
    for (int i = 0; i < 7; ++i) {
        bytes.push_back(char(0xF0 + i * 3));
        std::optional<std::string> back = Base64::decode(Base64::encode(bytes));
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(*back, bytes) << i;
    }
    EXPECT_EQ(Base64::decode(""), std::string());
}

TEST(Base64Test, TextThatIsNotBase64IsRefused) {
    for (const char* bad : {"TWF", "TW=u", "T===", "TWE=TWFu", "TW\nu", "TWF!"})
        EXPECT_FALSE(Base64::decode(bad)) << bad;
}

} // namespace
