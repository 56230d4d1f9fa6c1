#pragma once
// A picture drawn at run time: nodes are drawn into it between begin() and
// end() with render(node), each placed by its own position, scale and
// rotation relative to the picture's lower-left corner, blending with what
// the picture already holds through the node's own blend factors (so a mask
// drawn with (ONE, ZERO) and a photo drawn over it with (DST_ALPHA, ZERO)
// keep the photo only where the mask has alpha).
//
// As in GL, the picture's rows run bottom-up: a sprite made from getTexture()
// shows it upside down unless flipped vertically. The node's own sprite
// (getSprite(), drawn as its child) is flipped already, and saved files are
// the right way up.
//
// Without a GL context the picture keeps its size but has no pixels; begin
// and end do nothing and saving fails with a log line.
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "platform/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class RenderTarget;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    RenderTexture();
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

    Texture2D* getTexture() const { return _texture.get(); }
    Sprite* getSprite() const { return _sprite.get(); }
    bool hasPixels() const;

    void begin();
    // Begins and fills the picture with the colour (components 0..1, straight alpha).
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` (and its children) into the picture; only between begin and end.
    void render(Node* node);
    void end();
    // Fills the whole picture now (outside begin/end).
    void clear(float r, float g, float b, float a);

    // RGBA, top row first, straight alpha; empty without pixels.
    std::vector<uint8_t> readPixels() const;
    // PNG under `fileName` in the writable directory (an absolute path is
    // used as it is). false and a log line when it cannot be written.
    bool saveToFile(const std::string& fileName) const;

private:
    void clearNow(float r, float g, float b, float a);

    std::unique_ptr<RenderTarget> _target;
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _drawing = false;
};

} // namespace engine
