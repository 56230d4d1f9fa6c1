/*
 * Sorts the screen into a device kind by comparing the frame size with a short table of exact
 * sizes. The single instance is made on first request and keeps that result, so a later change of
 * frame size is not noticed until destroyInstance() has run and the instance is asked for again.
 */
#include "meta/DeviceManager.h"

#include "platform/Director.h"
#include "platform/Singletons.h"

namespace {

struct KnownFrame {
    float width;
    float height;
    DeviceSize kind;
};

constexpr KnownFrame kKnownFrames[] = {
    {1536, 2048, Devc_iPadRetina}, {768, 1024, Devc_iPad},     {1080, 1920, Devc_1080P},
    {720, 1280, Devc_720P},        {640, 960, Devc_iPhone4},   {640, 1136, Devc_iPhone5},
    {750, 1334, Devc_iPhone6},     {1242, 2208, Devc_iPhone6Plus},
};

DeviceManager*& instanceSlot() {
    static DeviceManager* instance = nullptr;
    return instance;
}

} // namespace

unsigned DeviceManager::classify(const engine::Size& frameSize) {
    for (const KnownFrame& frame : kKnownFrames) {
        // Width and height must both match in this order: 2048 x 1536 is Devc_Other although 1536
        // x 2048 is listed.
        if (frameSize.width == frame.width && frameSize.height == frame.height)
            return frame.kind;
    }
    return Devc_Other;
}

DeviceManager* DeviceManager::getInstance() {
    DeviceManager*& instance = instanceSlot();
    if (!instance) {
        instance = new DeviceManager(classify(engine::Director::getInstance()->getFrameSize()));
        engine::Singletons::add("DeviceManager", [] { DeviceManager::destroyInstance(); });
    }
    return instance;
}

void DeviceManager::destroyInstance() {
    DeviceManager*& instance = instanceSlot();
    delete instance;
    // Cleared so that the next getInstance() makes a new instance instead of returning the deleted
    // one.
    instance = nullptr;
}
