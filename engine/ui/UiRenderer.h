// Internal to the interface toolkit: draws a UiMesh with one shader over OpenGL 3.3 core (GLSL
// kept to the ES 3.00 subset), uploading sprite textures and glyph pages as they are first used.
// Owned by the run's UiSystem; its GL objects go with it, while the context still exists.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiMesh.h"

namespace engine {

class SpriteTexture;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws into the bound framebuffer with viewport (0, 0, width, height); returns the draw calls made.
    int Draw(const UiMesh& mesh, int width, int height);

private:
    bool Init();
    unsigned TextureFor(const SpriteTexture* t);
    unsigned PageTexture(int page);
    void Purge();

    bool mTried = false, mReady = false;
    unsigned mProgram = 0, mVao = 0, mVbo = 0, mEbo = 0, mWhite = 0;
    int mViewLoc = -1;
    struct Entry {
        std::weak_ptr<const SpriteTexture> owner;
        unsigned id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<const SpriteTexture*, Entry> mTextures;
    std::vector<unsigned> mPages;
    uint64_t mFrames = 0;
};

}  // namespace engine
