#pragma once
// What the photo-taking screen offers the host's call-backs: the camera or
// the album has finished, with or without a picture. The screen is found as
// the running scene's child with kPhotoLayerTag.
class PhotoEndListener {
public:
    static constexpr int kPhotoLayerTag = 13;

    virtual ~PhotoEndListener() = default;
    // tookPhoto: a picture is ready; delay: seconds to wait before reacting.
    virtual void onPhotoEnd(bool tookPhoto, float delay) = 0;
};
