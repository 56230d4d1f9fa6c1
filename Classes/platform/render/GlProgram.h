#pragma once
// A linked GLES2 program with the renderer's vertex layout: a_position
// (vec2), a_texCoord (vec2), a_color (normalised bytes). The projection
// maps the target's space to clip space with one scale-and-offset vector.
#include <string>

namespace engine {

class GlProgram {
public:
    enum Kind { Textured, AlphaTest, KindCount };

    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool build(Kind kind, std::string& error);
    void use() const;
    unsigned id() const { return _program; }
    // x' = x * sx + ox, y' = y * sy + oy.
    void setProjection(float sx, float sy, float ox, float oy) const;
    // Fragments with alpha at or below this are dropped (AlphaTest only).
    void setAlphaThreshold(float threshold) const;

    static constexpr unsigned kPositionAttribute = 0;
    static constexpr unsigned kTexCoordAttribute = 1;
    static constexpr unsigned kColorAttribute = 2;

private:
    unsigned _program = 0;
    int _projection = -1;
    int _texture = -1;
    int _threshold = -1;
};

} // namespace engine
