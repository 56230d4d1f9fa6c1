/*
 * Gathers quads in memory and draws them when the state changes, the batch is full or flush() is
 * called. add() compares texture and blend function with the batch's own, while the setters flush
 * before changing projection or threshold. flush() sends the stored state along with the vertices,
 * so those values must still be the ones the quads were added under. init() has to succeed before
 * anything is drawn, and the last quads of a frame need an explicit flush().
 */
#include "platform/render/QuadBatcher.h"

#include "platform/Log.h"

#include <GLES2/gl2.h>

#include <cstddef>

namespace engine {

QuadBatcher::~QuadBatcher() {
    if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
}

// Builds the plain program and an index buffer that serves every batch, because the index pattern
// is the same for each group of four vertices.
bool QuadBatcher::init(std::string& error) {
    // The alpha-test program waits for the first clipping mask: every shader
    // a software rasteriser compiles stays in memory, and most screens never clip.
    if (!_programs[GlProgram::Textured].build(GlProgram::Textured, error)) return false;
    std::vector<uint16_t> indices(size_t(kMaxQuads) * 6);
    for (unsigned q = 0; q < kMaxQuads; ++q) {
        // The last quad, 8191, starts at vertex 32764 and ends at 32767, well inside 16 bits.
        uint16_t base = uint16_t(q * 4);
        uint16_t* out = &indices[size_t(q) * 6];
        // lower-left, lower-right, upper-left / lower-right, upper-right, upper-left
        out[0] = base;
        out[1] = uint16_t(base + 1);
        out[2] = uint16_t(base + 2);
        out[3] = uint16_t(base + 1);
        out[4] = uint16_t(base + 3);
        out[5] = uint16_t(base + 2);
    }
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &_vertexBuffer);
    // Room for a full batch up front, so add() does not reallocate while a frame is collected.
    _vertices.reserve(size_t(kMaxQuads) * 4);
    if (glGetError() != GL_NO_ERROR) {
        error = "could not make the vertex buffers";
        return false;
    }
    return true;
}

// Corners must come in the order the indices expect: lower-left, lower-right, upper-left,
// upper-right.
void QuadBatcher::add(unsigned texture, const BlendFunc& blend, const QuadVertex corners[4]) {
    // An empty batch has no state to protect, so the first quad simply sets texture and blend
    // function.
    if (!_vertices.empty() && (texture != _texture || blend != _blend)) flush();
    if (_vertices.size() >= size_t(kMaxQuads) * 4) flush();
    _texture = texture;
    _blend = blend;
    _vertices.insert(_vertices.end(), corners, corners + 4);
}

void QuadBatcher::setProjection(float sx, float sy, float ox, float oy) {
    // Must come before the new values are stored, or quads already waiting would be drawn with the
    // wrong projection.
    flush();
    _projection[0] = sx;
    _projection[1] = sy;
    _projection[2] = ox;
    _projection[3] = oy;
}

void QuadBatcher::setAlphaThreshold(float threshold) {
    flush();
    _threshold = threshold;
    // A threshold of 0.5 selects the alpha test, while 1 returns to the plain program. The choice
    // takes effect in the next flush that has quads.
    _kind = threshold < 1 ? GlProgram::AlphaTest : GlProgram::Textured;
}

void QuadBatcher::flush() {
    if (_vertices.empty()) return;
    // Built on first need. A failed build is remembered, so it is neither retried nor logged again
    // on later flushes.
    if (_kind == GlProgram::AlphaTest && !_programs[_kind].id() && !_alphaTestFailed) {
        std::string error;
        _alphaTestFailed = !_programs[_kind].build(GlProgram::AlphaTest, error);
        if (_alphaTestFailed) log("QuadBatcher: clipping masks ignore their alpha threshold: %s", error.c_str());
    }
    // Without its own program a mask still draws, as whole pictures.
    const GlProgram& program = _programs[_programs[_kind].id() ? _kind : GlProgram::Textured];
    program.use();
    program.setProjection(_projection[0], _projection[1], _projection[2], _projection[3]);
    // Compared by address because the fallback may have picked the plain program, where the
    // threshold does not apply.
    if (&program == &_programs[GlProgram::AlphaTest]) program.setAlphaThreshold(_threshold);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // (ONE, ZERO) is a plain copy; a software rasteriser skips reading the
    // target when blending is off.
    if (_blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(_blend.src, _blend.dst);
    }

    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // A fresh store each time lets the driver hand over the old one while
    // the previous draw still reads it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(QuadVertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glEnableVertexAttribArray(GlProgram::kPositionAttribute);
    glEnableVertexAttribArray(GlProgram::kTexCoordAttribute);
    glEnableVertexAttribArray(GlProgram::kColorAttribute);
    glVertexAttribPointer(GlProgram::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(GlProgram::kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glVertexAttribPointer(GlProgram::kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    // Four vertices make a quad and six indices draw it: 40 vertices give 10 quads and 60 indices.
    // The null pointer is offset 0 in the bound index buffer.
    GLsizei quadCount = GLsizei(_vertices.size() / 4);
    glDrawElements(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_SHORT, nullptr);
    ++_drawCalls;
    _quads += unsigned(quadCount);
    // Empties the batch but keeps its memory for the next one.
    _vertices.clear();
}

} // namespace engine
