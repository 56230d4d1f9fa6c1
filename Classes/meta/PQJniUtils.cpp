/*
 * Wraps calls to the host's static Java methods in typed helpers. Each helper passes its method
 * name and a matching JNI signature to invoke, which asks the bridge and reports the outcome to
 * the session tap; the helper then turns the optional answer into its own return type. Separately,
 * a registered factory supplies the photo scene that onChangeScene switches to.
 */
#include "meta/PQJniUtils.h"

#include <cstdio>
#include <variant>

#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/NativeBridge.h"
#include "platform/Scene.h"
#include "platform/SessionTap.h"

using engine::NativeBridge;
using engine::NativeCall;
using engine::NativeValue;

namespace {

std::optional<NativeValue> invoke(const char* method, const char* signature, std::optional<int> argument,
                                  const char* className) {
    // A null method ends here, before the bridge or the session tap hears of it.
    if (!method)
        return std::nullopt;
    NativeBridge* bridge = NativeBridge::current();
    NativeCall call{PQJniUtils::classPath(className), method, signature, argument};
    // Without a bridge the answer is empty, but the tap is still told of the call, which is why
    // the early return for a null bridge comes after it.
    std::optional<NativeValue> answer = bridge ? bridge->call(call) : std::nullopt;
    // What the host answered is input like a touch: a replay answers the same.
    if (engine::SessionTap* tap = engine::SessionTap::current())
        tap->bridgeAnswer(call, answer);
    if (!bridge)
        return std::nullopt;
    if (!answer)
        engine::logDebug("host method %s%s not found in %s", method, signature, call.classPath.c_str());
    return answer;
}

// A host that answers with another type than the signature promises is
// treated like one without the method.
template <class T>
T answerAs(const std::optional<NativeValue>& answer, T fallback) {
    if (answer) {
        if (const T* value = std::get_if<T>(&*answer))
            return *value;
    }
    return fallback;
}

std::function<engine::Scene*()>& photoSceneFactory() {
    // Built on first use, so a factory can be registered even from another file's static
    // initialiser.
    static std::function<engine::Scene*()> factory;
    return factory;
}

} // namespace

std::string PQJniUtils::classPath(const char* className) {
    char path[256];
    // snprintf cuts a path longer than 255 characters and still terminates it.
    std::snprintf(path, sizeof path, "%s/%s", kPackagePath, className ? className : kDefaultClass);
    return path;
}

void PQJniUtils::callJava(const char* method, const char* className) {
    tryCallJava(method, className);
}

bool PQJniUtils::tryCallJava(const char* method, const char* className) {
    // Success means the optional holds something, so the bridge must return a value even for a
    // void method that ran.
    return invoke(method, "()V", std::nullopt, className).has_value();
}

void PQJniUtils::callJavaWithInt(const char* method, int argument, const char* className) {
    invoke(method, "(I)V", argument, className);
}

bool PQJniUtils::callJavaBackBool(const char* method, const char* className) {
    return answerAs<bool>(invoke(method, "()Z", std::nullopt, className), false);
}

bool PQJniUtils::callJavaWithIntBackBool(const char* method, int argument, const char* className) {
    return answerAs<bool>(invoke(method, "(I)Z", argument, className), false);
}

int PQJniUtils::callJavaBackInt(const char* method, const char* className) {
    return answerAs<int>(invoke(method, "()I", std::nullopt, className), 0);
}

std::optional<std::string> PQJniUtils::callJavaBackString(const char* method, const char* className) {
    std::optional<NativeValue> answer = invoke(method, "()Ljava/lang/String;", std::nullopt, className);
    if (answer) {
        // An empty string from the host is returned as text, distinct from nullopt.
        if (const std::string* text = std::get_if<std::string>(&*answer))
            return *text;
    }
    return std::nullopt;
}

void PQJniUtils::setPhotoSceneFactory(std::function<engine::Scene*()> factory) {
    // A later registration replaces the earlier one, and an empty function takes it away.
    photoSceneFactory() = std::move(factory);
}

engine::Scene* PQJniUtils::createPhotoScene() {
    auto& factory = photoSceneFactory();
    // Calling an empty std::function would throw, so it is tested first; a factory that returns
    // null ends in the same log line.
    engine::Scene* scene = factory ? factory() : nullptr;
    if (!scene)
        engine::log("the photo scene was asked for, but none can be made");
    return scene;
}

void PQJniUtils::onChangeScene() {
    // The running scene is replaced only once a new one exists, so a failed request leaves it in
    // place.
    if (engine::Scene* scene = createPhotoScene())
        engine::Director::getInstance()->replaceScene(scene);
}
