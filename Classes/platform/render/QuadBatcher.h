#pragma once
// Collects quads and sends them in as few draw calls as the drawing order
// allows: consecutive quads that share texture, blend function, program and
// alpha threshold go out together. Order is never changed, so what is drawn
// later still covers what was drawn earlier.
#include "platform/BlendFunc.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

class QuadBatcher {
public:
    // Quads per draw call; 4 vertices each must fit 16-bit indices.
    static constexpr unsigned kMaxQuads = 8192;

    QuadBatcher() = default;
    ~QuadBatcher();
    bool init(std::string& error);

    void add(unsigned texture, const BlendFunc& blend, const QuadVertex corners[4]);
    void flush();

    // Both apply from the next quad on (flushing what is batched first).
    void setProjection(float sx, float sy, float ox, float oy);
    // threshold < 1: the alpha-test program; otherwise the plain one.
    void setAlphaThreshold(float threshold);

    unsigned drawCalls() const { return _drawCalls; }
    unsigned quads() const { return _quads; }
    void resetCounts() { _drawCalls = _quads = 0; }

private:
    GlProgram _programs[GlProgram::KindCount];
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    std::vector<QuadVertex> _vertices;
    unsigned _texture = 0;
    BlendFunc _blend;
    GlProgram::Kind _kind = GlProgram::Textured;
    bool _alphaTestFailed = false;
    float _threshold = 1;
    float _projection[4] = {1, 1, 0, 0};
    unsigned _drawCalls = 0;
    unsigned _quads = 0;
};

} // namespace engine
