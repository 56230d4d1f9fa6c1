// The desktop's answers to the game's host calls that a player can meet
// without a phone: the contact button on a machine with no way to open a
// mail program still tells the player where to write.
#include "desktop/DesktopBridge.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// PATH pointed at a folder with no programs for the life of one test.
class NoProgramsOnPath {
public:
    NoProgramsOnPath() {
        if (const char* path = std::getenv("PATH")) _saved = path;
        setenv("PATH", "/nonexistent-match3-path", 1);
    }
    ~NoProgramsOnPath() { setenv("PATH", _saved.c_str(), 1); }

private:
    std::string _saved;
};

TEST(DesktopBridgeTest, ContactWithoutAMailOpenerTellsThePlayerTheAddress) {
    engine::MessageBox::clearShown();
    desktop::DesktopBridge bridge([] {});
    {
        NoProgramsOnPath empty;
        ASSERT_TRUE(bridge.call({"org/cocos2dx/cpp/Plumquest2", "contact", "()V", std::nullopt}).has_value());
    }
    const auto shown = engine::MessageBox::shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, "Contact us");
    EXPECT_NE(shown[0].first.find("bakery-match3@example.com"), std::string::npos) << shown[0].first;
    EXPECT_EQ(shown[0].first.find("mailto:"), std::string::npos) << "an address a person can read";
}

} // namespace
