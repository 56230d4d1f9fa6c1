/*
 * Turns a name and a number into a call of the matching JNI entry point. deliver() looks the name
 * up in a fixed table whose small wrappers give each function the arguments it takes.
 */
#include "meta/HostReports.h"

#include "meta/NativeEntryPoints.h"

#include <functional>
#include <map>

bool HostReports::deliver(const std::string& name, int value) {
    using Call = std::function<void(int)>;
    // The table is built on the first call and kept. Its two null arguments stand where JNI passes
    // the environment and the object or class, so an entry point listed here must not use either.
    static const std::map<std::string, Call> kEntryPoints{
        {"testCallC", [](int) { Java_com_brevimont_Plumquest_Plumquest2_testCallC(nullptr, nullptr); }},
        {"photoEnd", [](int v) { Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(nullptr, nullptr, v); }},
        {"setBackCamera",
         [](int v) { Java_com_brevimont_Plumquest_PQCameraActivity_setBackCamera(nullptr, nullptr, v); }},
        {"albumEnd", [](int v) { Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, v); }},
        {"openCameraFail", [](int) { Java_com_brevimont_Plumquest_PQCameraActivity_openCameraFail(nullptr, nullptr); }},
        {"completeRewardVideo",
         [](int) { Java_com_brevimont_Plumquest_Plumquest2_completeRewardVideo(nullptr, nullptr); }},
        {"setAdmob", [](int v) { Java_com_brevimont_Plumquest_Plumquest2_setAdmob(nullptr, nullptr, v); }},
        {"checkNeedBanner", [](int) { Java_com_brevimont_Plumquest_Plumquest2_checkNeedBanner(nullptr, nullptr); }},
        {"completeRateChoice",
         [](int v) { Java_com_brevimont_Plumquest_Plumquest2_completeRateChoice(nullptr, nullptr, v); }},
    };
    auto it = kEntryPoints.find(name);
    // An unknown name calls nothing and is reported to the caller.
    if (it == kEntryPoints.end())
        return false;
    it->second(value);
    return true;
}
