#pragma once
// One still picture from a camera. The desktop takes it from the machine's
// camera (V4l2Camera); tests hand in a picture of their own.
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, top row first
};

class CameraCapture {
public:
    virtual ~CameraCapture() = default;
    // Blocks until a frame is there (it runs on a worker thread); false with
    // a one-line reason when the camera cannot be opened or gives nothing.
    virtual bool grab(CameraFrame& frame, std::string& error) = 0;
};

} // namespace desktop
