#pragma once
// The host's side of the bridge: the static methods of the host application
// (camera, album, advertisements, reward videos, rating prompt, exit, ...)
// that the game calls by name and signature. A host installs one bridge at
// start; the game never talks to the host in any other way.
//
// Every call names the class path ("com/brevimont/Plumquest/Plumquest2"), the
// method name and the method's signature ("()V", "(I)Z", "()I",
// "()Ljava/lang/String;"), and carries the integer argument when the
// signature takes one. The bridge answers with nothing when it has no such
// method; callers then read false, 0 or no text.
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

struct NativeCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::optional<int> intArgument;
};

// What a method gave back: nothing (void methods), a boolean, an integer or a
// text.
using NativeValue = std::variant<std::monostate, bool, int, std::string>;

class NativeBridge {
public:
    virtual ~NativeBridge();

    // nullopt when the host has no method of that class, name and signature.
    virtual std::optional<NativeValue> call(const NativeCall& call) = 0;

    // The host's bridge; replaces any earlier one. nullptr removes it.
    static void install(std::shared_ptr<NativeBridge> bridge);
    // nullptr when no host installed one (every call then finds nothing).
    static NativeBridge* current();
};

} // namespace engine
