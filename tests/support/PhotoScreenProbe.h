#pragma once
// Stands where the photo-taking screen is and writes down what the host's
// call-backs report to it.
#include "meta/PhotoEndListener.h"
#include "platform/Node.h"

class PhotoScreenProbe : public engine::Node, public PhotoEndListener {
public:
    ENGINE_CREATE_FUNC(PhotoScreenProbe)
    void onPhotoEnd(bool tookPhoto, float delay) override {
        ++reports;
        lastTookPhoto = tookPhoto;
        lastDelay = delay;
    }
    int reports = 0;
    bool lastTookPhoto = false;
    float lastDelay = -1;
};
