/*
 * Compiles and links one of two shader programs that share a vertex stage and differ in whether
 * faint pixels are discarded. Building looks up the uniform locations that the setters later write
 * to. Those setters act on whichever program is current, so use() has to come before them once
 * another program has been bound.
 */
#include "platform/render/GlProgram.h"

#include <GLES2/gl2.h>

#include <vector>

namespace engine {

namespace {
// The projection packs scale in xy and offset in zw. With a scale of 2/800 and an offset of -1, x
// = 0 lands on -1, x = 400 on 0 and x = 800 on 1.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* kTexturedFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Stencil masks: pixels at or below the threshold do not mark the stencil.
const char* kAlphaTestFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 colour = texture2D(u_texture, v_texCoord) * v_color;
    if (colour.a <= u_alphaThreshold) discard;
    gl_FragColor = colour;
}
)";

// Returns a shader the caller must delete, or 0 with the compiler's log in `error`. The log length
// counts the terminator, and an absent log still gets one zeroed char, so the text always ends.
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        error = std::string("shader does not compile: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GlProgram::~GlProgram() {
    if (_program) glDeleteProgram(_program);
}

bool GlProgram::build(Kind kind, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kind == AlphaTest ? kAlphaTestFragment : kTexturedFragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Attribute locations take effect only at link time, so they are bound before it. Both kinds
    // thus share the same vertex layout.
    glBindAttribLocation(_program, kPositionAttribute, "a_position");
    glBindAttribLocation(_program, kTexCoordAttribute, "a_texCoord");
    glBindAttribLocation(_program, kColorAttribute, "a_color");
    glLinkProgram(_program);
    // Deleting attached shaders only marks them; they go away with the program, on the failure
    // path too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetProgramInfoLog(_program, sizeof log, nullptr, log);
        error = std::string("program does not link: ") + log;
        glDeleteProgram(_program);
        _program = 0;
        return false;
    }
    // A uniform the linked program lacks gives -1, as the threshold does for the textured kind.
    _projection = glGetUniformLocation(_program, "u_projection");
    _texture = glGetUniformLocation(_program, "u_texture");
    _threshold = glGetUniformLocation(_program, "u_alphaThreshold");
    glUseProgram(_program);
    // The sampler reads texture unit 0. Uniform writes need the program current, and it stays
    // current afterwards.
    glUniform1i(_texture, 0);
    return true;
}

void GlProgram::use() const { glUseProgram(_program); }

void GlProgram::setProjection(float sx, float sy, float ox, float oy) const {
    glUniform4f(_projection, sx, sy, ox, oy);
}

// Does nothing for a program without a threshold, so callers need not check the kind.
void GlProgram::setAlphaThreshold(float threshold) const {
    if (_threshold >= 0) glUniform1f(_threshold, threshold);
}

} // namespace engine
