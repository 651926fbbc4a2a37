// One painted texture of a Paintable's mesh: a GPU render texture that replaces a texture
// property ("_MainTex" by default) of one material slot, painted in the mesh's texture
// coordinates. Set the size before activation; activation copies the material (run-time changes
// stay on this object), starts the texture from the material's current texture (or `color` when
// it has none) and sets it as the material's texture. Read back to the CPU only when asked.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace engine {

class Paintable;
namespace detail {
struct BrushOp;
class TriangleSubset;
}

class PaintableTexture : public Component {
public:
    int width = 512;                   // texels; set before activation (or use SetSize)
    int height = 512;
    int slot = 0;                      // material slot painted; the submesh of the same number is rasterised
    std::string property = "_MainTex"; // the material's texture property replaced
    glm::vec4 color{1.0f};             // starting colour when the material has no texture there
    bool useMaterialTexture = true;    // false: always start from `color`
    int group = 0;                     // painters paint only the textures of their own group
    int padding = 1;                   // texels painted beyond the edges of the texture-coordinate islands
    FilterMode filter = FilterMode::Bilinear;

    // Sets the size; after activation the texture is made again from its starting state (and logged).
    void SetSize(int width, int height);
    // Makes the render texture and puts it on the material (once; later calls do nothing).
    void Activate();
    // Puts the material's original texture back and frees the render textures.
    void Deactivate();
    bool activated() const { return mActivated; }

    // Fills every texel with a colour (straight alpha; stored premultiplied).
    void Clear(glm::vec4 fill);
    // Back to the state at activation: the clean surface.
    void Clear();
    // Reads the texels back (bottom row first, premultiplied colour); empty without GL or before activation.
    Bitmap ReadPixels();

    // The painted texture (nullptr before activation).
    const std::shared_ptr<RenderTexture>& texture() const { return mTexture; }
    // Which texels the mesh covers (red 1 inside the islands, 0.5 on their padding, 0 elsewhere).
    const std::shared_ptr<RenderTexture>& coverage() const { return mCoverage; }
    // The Paintable of this object (nullptr when missing).
    Paintable* paintable() const;
    // Number of brush operations applied on the GPU since activation.
    uint64_t paintCount() const { return mPaintCount; }

    // Painter internals: applies one brush operation (false when nothing could be painted).
    bool Apply(const detail::BrushOp& op);

    PaintableTexture();
    ~PaintableTexture() override;
    void OnDestroy() override;

private:
    bool EnsureGpu();
    void MakeTextures();

    bool mActivated = false;
    bool mGpuReady = false;
    std::shared_ptr<RenderTexture> mTexture, mScratch, mOriginal, mCoverage;
    std::unique_ptr<detail::TriangleSubset> mSubset;
    std::vector<uint32_t> mNear;  // indices of the triangles the last brush could reach
    std::shared_ptr<Texture> mSourceTexture;  // the material's texture at activation
    glm::vec2 mSourceScale{1.0f}, mSourceOffset{0.0f};
    uint64_t mPaintCount = 0;
    uint64_t mCoverageMesh = 0;  // mesh version the coverage was made for
};

}  // namespace engine
