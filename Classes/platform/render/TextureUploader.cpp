#include "platform/render/TextureUploader.h"

#include "platform/render/DamageTracker.h"

#include "platform/Log.h"
#include "platform/ScreenRevision.h"
#include "platform/render/PictureDecoder.h"

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>

namespace engine {

namespace {
bool g_installed = false;

// GL texture name -> bytes it holds.
std::unordered_map<unsigned, std::size_t>& resident() {
    static std::unordered_map<unsigned, std::size_t> textures;
    return textures;
}

std::unordered_map<const Texture2D*, std::string>& failures() {
    static std::unordered_map<const Texture2D*, std::string> failed;
    return failed;
}

unsigned makeTexture(const void* pixels, int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    resident()[name] = std::size_t(width) * std::size_t(height) * 4;
    return name;
}
} // namespace

void TextureUploader::install() {
    g_installed = true;
    Texture2D::setLoader(&TextureUploader::load);
    Texture2D::setUnloader([](Texture2D* texture) {
        release(texture->getName());
        texture->setName(0);
    });
}

void TextureUploader::uninstall() {
    g_installed = false;
    // The context takes its textures with it.
    resident().clear();
    Texture2D::setLoader({});
    Texture2D::setUnloader({});
}

bool TextureUploader::isInstalled() { return g_installed; }

bool TextureUploader::hasFailed(const Texture2D* texture) {
    auto it = failures().find(texture);
    return it != failures().end() && it->second == texture->getPath();
}

bool TextureUploader::load(Texture2D* texture, const std::vector<uint8_t>& fileBytes) {
    DecodedPicture picture;
    std::string error;
    if (!PictureDecoder::decode(texture->getPath(), fileBytes, picture, error)) {
        log("TextureUploader: %s", error.c_str());
        failures()[texture] = texture->getPath();
        return false;
    }
    unsigned name = upload(picture.rgba.data(), picture.width, picture.height);
    if (!name) {
        log("TextureUploader: GL refused the %dx%d picture \"%s\"", picture.width, picture.height,
            texture->getPath().c_str());
        return false;
    }
    if (texture->getName()) release(texture->getName());
    texture->setName(name);
    texture->setPremultipliedAlpha(true);
    // Sprites already showing this picture look different now.
    ScreenRevision::bump();
    return true;
}

unsigned TextureUploader::upload(const uint8_t* rgba, int width, int height) {
    if (!g_installed || width <= 0 || height <= 0) return 0;
    return makeTexture(rgba, width, height);
}

unsigned TextureUploader::allocate(int width, int height) {
    if (!g_installed || width <= 0 || height <= 0) return 0;
    return makeTexture(nullptr, width, height);
}

void TextureUploader::release(unsigned name) {
    if (!g_installed || name == 0) return;
    GLuint id = name;
    glDeleteTextures(1, &id);
    // GL may give the name to the next picture: a kept frame's record of
    // what this name showed means nothing from here on.
    DamageTracker::notePicturesChanged();
    resident().erase(name);
}

std::size_t TextureUploader::residentBytes() {
    std::size_t total = 0;
    for (const auto& [name, bytes] : resident()) total += bytes;
    return total;
}

std::size_t TextureUploader::residentCount() { return resident().size(); }

} // namespace engine
