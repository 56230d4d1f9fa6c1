#pragma once
// A modal box with a message and an optional title. The host shows it (a
// dialog on the desktop); without a host backend the message goes to the
// log. Every message is also kept, so tests can see what the player was told.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class MessageBox {
public:
    using Backend = std::function<void(const std::string& message, const std::string& title)>;

    static void show(const std::string& message, const std::string& title = "");
    // An empty function removes the backend. Host teardown (Singletons)
    // removes it too, so no backend outlives its host.
    static void setBackend(Backend backend);

    // Every {message, title} shown, oldest first.
    static std::vector<std::pair<std::string, std::string>> shown();
    static void clearShown();
};

} // namespace engine
