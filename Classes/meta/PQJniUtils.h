#pragma once
// Calls into the host application's static methods. Each call names the
// method and, optionally, the class under the game's package; a null class
// means the main activity class "Plumquest2". When the host has no such
// method nothing happens and the answer is false, 0 or no text.
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Scene;
}

class PQJniUtils {
public:
    static constexpr const char* kPackagePath = "com/brevimont/Plumquest";
    static constexpr const char* kDefaultClass = "Plumquest2";

    static void callJava(const char* method, const char* className = nullptr);
    // callJava that tells whether the host has the method, for callers that
    // wait for the host to report back and must not wait for nothing.
    static bool tryCallJava(const char* method, const char* className = nullptr);
    static void callJavaWithInt(const char* method, int argument, const char* className = nullptr);
    static bool callJavaBackBool(const char* method, const char* className = nullptr);
    static bool callJavaWithIntBackBool(const char* method, int argument, const char* className = nullptr);
    static int callJavaBackInt(const char* method, const char* className = nullptr);
    // nullopt when the host has no such method or it gave no text.
    static std::optional<std::string> callJavaBackString(const char* method, const char* className = nullptr);

    // "com/brevimont/Plumquest/<class>".
    static std::string classPath(const char* className);

    // The host asks for the photo scene in place of whatever runs. The photo
    // screens register how to make that scene; until they do the request is
    // logged and ignored.
    static void onChangeScene();
    static void setPhotoSceneFactory(std::function<engine::Scene*()> factory);
    // A new photo scene from the registered factory; nullptr (and a log
    // line) while none is registered.
    static engine::Scene* createPhotoScene();
};
