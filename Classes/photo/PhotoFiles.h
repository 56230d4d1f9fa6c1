#pragma once
// Where the photo feature's pictures live. The host leaves the picture it
// took or the player chose under its storage folder; the editor saves two
// pictures per character slot into the writable directory, and every
// character of that slot wears them from then on.
#include <optional>
#include <string>

class PhotoFiles {
public:
    // Slots are the characters' skins: 0 is the cook, 1 to 5 the customers.
    static constexpr int kSlotCount = 6;
    // Under the host's storage folder ("getSDDirPath").
    static constexpr const char* kHostPictureSubpath = "/Plumquest2/image/newPhoto.jpg";
    static constexpr const char* kHeadPrefix = "newHead";
    static constexpr const char* kMouthPrefix = "newMouth";

    static bool isValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
    // "<prefix><slot>.png", e.g. "newHead3.png".
    static std::string pictureName(const char* prefix, int slot);
    // The same name inside the writable directory.
    static std::string picturePath(const char* prefix, int slot);
    // The saved picture of a slot that has a photo and whose file is still
    // there; nullopt otherwise, and the character then shows its plain face.
    static std::optional<std::string> savedPicture(const char* prefix, int slot);
    // The host's storage folder followed by kHostPictureSubpath; nullopt when
    // the host names no storage folder.
    static std::optional<std::string> hostPicturePath();
};
