// One painted texture of a Paintable's mesh: it replaces a texture property ("_MainTex" by
// default) of one material slot and is painted in the mesh's texture coordinates. Set the size
// before activation; activation copies the material (run-time changes stay on this object),
// starts the texture from the material's current texture (or `color` when it has none) and puts
// it on the material. Painted on the GPU into a render texture when the run has GL, else on the
// CPU (same results); read back to a Bitmap only when asked.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/paint/PaintTypes.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace engine {

class Paintable;
namespace detail {
struct BrushOp;
struct CpuTargets;
class TriangleSubset;
}  // namespace detail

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
    FilterMode filter = FilterMode::Bilinear;  // how the material samples the painted texture
    PaintBackend backend = PaintBackend::Auto; // chosen at activation

    PaintableTexture();
    ~PaintableTexture() override;

    // Sets the size; after activation the texture is made again from its starting state (and logged).
    void SetSize(int width, int height);
    // Makes the texture and puts it on the material (once; later calls do nothing). Dress the
    // material first: a material set on the renderer afterwards does not carry the painted texture.
    void Activate();
    // Puts the material's original texture back and frees the painted one.
    void Deactivate();
    bool activated() const { return mActivated; }
    // Gpu or Cpu once activated (Auto before).
    PaintBackend activeBackend() const { return mBackend; }

    // Fills every texel with a colour (straight alpha; stored premultiplied).
    void Clear(glm::vec4 fill);
    // Back to the state at activation: the clean surface.
    void Clear();
    // The texels (bottom row first, premultiplied colour); empty before activation or when the
    // GPU texture cannot be read (no GL).
    Bitmap ReadPixels();

    // The texture on the material (nullptr before activation).
    std::shared_ptr<Texture> texture() const;
    // The render texture painted on the GPU (nullptr on the CPU or before activation).
    const std::shared_ptr<RenderTexture>& renderTexture() const { return mTexture; }
    // The Paintable of this object (nullptr when missing).
    Paintable* paintable() const;
    // Number of brush operations applied since activation.
    uint64_t paintCount() const { return mPaintCount; }

    // Painter internals: applies one brush operation (false when nothing could be painted).
    bool Apply(const detail::BrushOp& op);

    void OnDestroy() override;

private:
    bool Ready();
    bool ReadyGpu();
    bool ReadyCpu();
    void MakeTextures();
    void ReleaseTextures();
    void PushCpuPixels();
    void PushCpuPixels(glm::ivec4 rect);

    bool mActivated = false;
    bool mReady = false;
    PaintBackend mBackend = PaintBackend::Auto;
    std::shared_ptr<RenderTexture> mTexture, mScratch, mOriginal, mCoverage;
    std::shared_ptr<Texture2D> mCpuTexture;
    std::unique_ptr<detail::CpuTargets> mCpu;
    std::unique_ptr<detail::TriangleSubset> mSubset;
    std::vector<uint32_t> mNear;  // indices of the triangles the last brush could reach
    std::vector<uint32_t> mNearNumbers;  // the same triangles by number in the painted submesh
    std::vector<uint8_t> mRows;   // the changed rectangle, handed to the CPU texture
    std::shared_ptr<Texture> mSourceTexture;  // the material's texture at activation
    glm::vec2 mSourceScale{1.0f}, mSourceOffset{0.0f};
    uint64_t mPaintCount = 0;
    uint64_t mCoverageMesh = 0;  // mesh version the coverage was made for
};

}  // namespace engine
