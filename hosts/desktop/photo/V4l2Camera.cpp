/*
 * Opens the device anew for each picture: grab() puts a Device on the stack and takes it through
 * open(), configure() and startStreaming(), stopping at the first that fails and fills the error
 * text. nextFrame() then lends the bytes of one driver buffer at a time to a callback, and grab()
 * converts those of the last frame with yuyvToRgba(). The Device's destructor undoes whatever was
 * reached, so every early return gives the camera back.
 */
#include "desktop/photo/V4l2Camera.h"

#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr unsigned kBufferCount = 2;
// Webcams start dark and find their exposure within a few frames.
constexpr int kWarmUpFrames = 5;
constexpr int kFrameTimeoutSeconds = 2;

// A signal can interrupt an ioctl before it has done its work; that is no failure of the camera,
// so the call is repeated. Other errors come back as -1 with errno still set for the message.
int retryIoctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

class Device {
public:
    // O_NONBLOCK keeps VIDIOC_DQBUF from waiting by itself, so the time limit on select() in
    // nextFrame() is the one that counts. A failed open shows only as a negative descriptor until
    // open() reads errno, so open() has to come straight after construction.
    explicit Device(const std::string& path) : _fd(::open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
    // The stream stops first, since the driver may still be filling the buffers; then the mappings
    // go, and the descriptor last.
    ~Device() {
        if (_streaming) {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            retryIoctl(_fd, VIDIOC_STREAMOFF, &type);
        }
        for (auto& [start, length] : _buffers) munmap(start, length);
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would unmap the same buffers and close the same descriptor a second time.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool open(std::string& error) const {
        if (_fd < 0) error = std::string("cannot open the camera: ") + std::strerror(errno);
        return _fd >= 0;
    }

    bool configure(v4l2_format& format, std::string& error) {
        v4l2_capability caps{};
        if (retryIoctl(_fd, VIDIOC_QUERYCAP, &caps) == -1) return fail(error, "not a video device");
        // `capabilities` covers the whole physical device, which may have several nodes;
        // `device_caps` covers just the node opened here, but is filled in only when the flag says
        // so.
        uint32_t deviceCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        if (!(deviceCaps & V4L2_CAP_VIDEO_CAPTURE) || !(deviceCaps & V4L2_CAP_STREAMING))
            return fail(error, "the device cannot capture video frames");
        format = {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = kWidth;
        format.fmt.pix.height = kHeight;
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        // The driver may succeed and still change what was asked for. It writes its choice back
        // into `format`, so the pixel format is checked below and grab() takes the size from there
        // instead of from the constants.
        if (retryIoctl(_fd, VIDIOC_S_FMT, &format) == -1) return fail(error, "the camera refused 640x480 YUYV");
        if (format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV)
            return fail(error, "the camera offers no YUYV frames");
        return true;
    }

    bool startStreaming(std::string& error) {
        v4l2_requestbuffers request{};
        request.count = kBufferCount;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (retryIoctl(_fd, VIDIOC_REQBUFS, &request) == -1 || request.count == 0)
            return fail(error, "the camera gave no frame buffers");
        // The driver writes back how many buffers it granted, which may differ from kBufferCount.
        for (unsigned i = 0; i < request.count; ++i) {
            v4l2_buffer buffer = emptyBuffer();
            buffer.index = i;
            if (retryIoctl(_fd, VIDIOC_QUERYBUF, &buffer) == -1) return fail(error, "a frame buffer is unusable");
            void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, _fd, buffer.m.offset);
            if (start == MAP_FAILED) return fail(error, "a frame buffer cannot be mapped");
            // Kept before queueing, so the destructor unmaps it if that fails. Adding in index
            // order makes the position in _buffers the driver's buffer index, which nextFrame()
            // relies on.
            _buffers.emplace_back(start, buffer.length);
            if (retryIoctl(_fd, VIDIOC_QBUF, &buffer) == -1) return fail(error, "a frame buffer cannot be queued");
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (retryIoctl(_fd, VIDIOC_STREAMON, &type) == -1) return fail(error, "the camera does not start");
        // Set only once the stream runs, so the destructor never stops one that did not start.
        _streaming = true;
        return true;
    }

    // Calls `use` with the bytes of the next frame.
    template <class Use>
    bool nextFrame(std::string& error, Use&& use) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(_fd, &ready);
        timeval timeout{kFrameTimeoutSeconds, 0};
        int result;
        do {
            result = select(_fd + 1, &ready, nullptr, nullptr, &timeout);
        } while (result == -1 && errno == EINTR);
        // 0 means the time ran out and -1 that select() failed; either ends the grab.
        if (result <= 0) return fail(error, "the camera sent no frame");
        v4l2_buffer buffer = emptyBuffer();
        if (retryIoctl(_fd, VIDIOC_DQBUF, &buffer) == -1 || buffer.index >= _buffers.size())
            return fail(error, "a frame could not be taken");
        // The bytes are the driver's own memory and hold this frame only until the buffer is
        // queued again below, so `use` must copy or convert them before it returns.
        use(static_cast<const uint8_t*>(_buffers[buffer.index].first), buffer.bytesused);
        retryIoctl(_fd, VIDIOC_QBUF, &buffer);
        return true;
    }

private:
    static v4l2_buffer emptyBuffer() {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        return buffer;
    }
    static bool fail(std::string& error, const char* what) {
        error = std::string(what) + " (" + std::strerror(errno) + ")";
        return false;
    }

    int _fd;
    bool _streaming = false;
    std::vector<std::pair<void*, size_t>> _buffers;
};

uint8_t clampByte(int value) {
    return uint8_t(std::clamp(value, 0, 255));
}

} // namespace

void V4l2Camera::yuyvToRgba(const uint8_t* yuyv, int width, int height, int bytesPerLine,
                            std::vector<uint8_t>& rgba) {
    // The fill also sets alpha to opaque; the loop writes only red, green and blue.
    rgba.assign(size_t(width) * height * 4, 255);
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = yuyv + size_t(y) * bytesPerLine;
        uint8_t* out = &rgba[size_t(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            // Two neighbours share one U and one V. For x = 5 the group starts at byte 8, with Y
            // at byte 10, U at 9 and V at 11.
            const uint8_t* pair = line + (x / 2) * 4;
            // BT.601 limited range, in integers.
            int c = int(pair[(x % 2) * 2]) - 16, d = int(pair[1]) - 128, e = int(pair[3]) - 128;
            // The factors are scaled by 256, and 128 rounds before the shift. Y 235 with neutral U
            // and V gives (298 * 219 + 128) >> 8 = 255; with V at 240 red comes to 434, hence the
            // clamp.
            out[x * 4 + 0] = clampByte((298 * c + 409 * e + 128) >> 8);
            out[x * 4 + 1] = clampByte((298 * c - 100 * d - 208 * e + 128) >> 8);
            out[x * 4 + 2] = clampByte((298 * c + 516 * d + 128) >> 8);
        }
    }
}

// `frame` is written only once the last frame has proved complete, so a failed grab leaves it as
// it was.
bool V4l2Camera::grab(CameraFrame& frame, std::string& error) {
    Device device(_device);
    v4l2_format format{};
    if (!device.open(error) || !device.configure(format, error) || !device.startStreaming(error)) {
        error = _device + ": " + error;
        return false;
    }
    const int width = int(format.fmt.pix.width), height = int(format.fmt.pix.height);
    // A row holds at least two bytes per pixel, so a smaller reported stride is raised, to 1280
    // for a width of 640.
    const int bytesPerLine = std::max(int(format.fmt.pix.bytesperline), width * 2);
    for (int i = 0; i <= kWarmUpFrames; ++i) {
        const bool last = i == kWarmUpFrames;
        bool complete = true;
        bool got = device.nextFrame(error, [&](const uint8_t* bytes, uint32_t size) {
            if (!last) return;
            // The last row may come without its padding. At 640 x 480 and a stride of 1280 this
            // asks for 1280 * 479 + 1280 = 614400 bytes.
            complete = size >= uint32_t(bytesPerLine) * uint32_t(height - 1) + uint32_t(width * 2);
            if (complete) yuyvToRgba(bytes, width, height, bytesPerLine, frame.rgba);
        });
        if (!got) {
            error = _device + ": " + error;
            return false;
        }
        if (!complete) {
            error = _device + ": the camera sent a short frame";
            return false;
        }
    }
    frame.width = width;
    frame.height = height;
    return true;
}

} // namespace desktop
