#pragma once
// The screen's device kind, found once from the frame size. The map sizes a
// few of its buttons by it.
#include "platform/Geometry.h"

enum DeviceSize : unsigned {
    Devc_iPadRetina = 0,   // 1536 x 2048
    Devc_iPad = 1,         // 768 x 1024
    Devc_1080P = 2,        // 1080 x 1920
    Devc_720P = 3,         // 720 x 1280
    Devc_iPhone4 = 4,      // 640 x 960
    Devc_iPhone5 = 5,      // 640 x 1136
    Devc_iPhone6 = 6,      // 750 x 1334
    Devc_iPhone6Plus = 7,  // 1242 x 2208
    Devc_Other = 8,
};

class DeviceManager {
public:
    static DeviceManager* getInstance();
    static void destroyInstance();

    // The kind of the frame the director had when this was first asked for.
    unsigned getPlatform() const { return _platform; }
    // Exact width and height match; anything else is Devc_Other.
    static unsigned classify(const engine::Size& frameSize);

private:
    explicit DeviceManager(unsigned platform) : _platform(platform) {}
    unsigned _platform;
};
