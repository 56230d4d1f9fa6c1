#pragma once
// The machine's camera through Video4Linux2: opens the device, asks for
// 640 x 480 YUYV (the format every UVC webcam offers), lets a few frames pass
// so the exposure settles, and converts one to RGBA.
#include "desktop/photo/CameraCapture.h"

namespace desktop {

class V4l2Camera : public CameraCapture {
public:
    explicit V4l2Camera(std::string device = "/dev/video0") : _device(std::move(device)) {}
    bool grab(CameraFrame& frame, std::string& error) override;

    // YUYV (two pixels in four bytes: Y0 U Y1 V) to opaque RGBA.
    static void yuyvToRgba(const uint8_t* yuyv, int width, int height, int bytesPerLine, std::vector<uint8_t>& rgba);

private:
    std::string _device;
};

} // namespace desktop
