#pragma once
// Loads and releases the game's picture sheets by kind. A sheet "name" is
// the picture "name.pvr.ccz" and its frame list "name.plist". Each screen
// loads the kinds it needs when it is made and releases them when it goes;
// the sheets every scene uses are loaded once, at start-up.
//
// Releasing a kind drops the picture cache's hold on its pictures: the
// frames stay registered and keep their picture alive for the sprites on
// screen, and loading the kind again reads the picture anew. A picture no
// sprite shows gives its pixels back at once.
#include <string>
#include <vector>

enum UIType {
    UIBuyLife = 0,
    UIPurchase = 1,
    UIHelp = 2,
    UIMap = 3,
    UIPhotograph = 4,
    UIBonus = 6,
    UIFruit = 7,
    UIPersons = 8,
    UISettingPauseQuit = 9,
};

class TextureHelper {
public:
    // The kind's sheet names, in loading order; empty for a value that names
    // no kind.
    static std::vector<std::string> getNamesByType(UIType type);
    // Each sheet: its picture into the picture cache (reused when cached),
    // then its frames registered with that picture.
    static void addTextureByType(UIType type);
    // Each sheet: its picture out of the picture cache.
    static void removeTextureByType(UIType type);

    // The sheets loaded at start-up, in loading order.
    static std::vector<std::string> getNamesArray();
    // The start-up sheets' pictures into the picture cache.
    static void addAllImages();
    // The start-up sheets' frames, with their pictures as the cache has them;
    // runs after addAllImages().
    static void addAllSpriteFrames();

    static std::string pictureFile(const std::string& sheet) { return sheet + ".pvr.ccz"; }
    static std::string frameListFile(const std::string& sheet) { return sheet + ".plist"; }

private:
    static void addSheet(const std::string& sheet);
};
