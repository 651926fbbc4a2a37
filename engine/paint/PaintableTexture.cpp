/*
 * Gives one material slot a texture of its own that brushes can change, on either the GPU or the
 * CPU. Activation remembers what the material had in the property, picks the backend and goes
 * through MakeTextures, which makes the targets and puts the result on the material. Clear,
 * ReadPixels and Apply then pass through Ready, which fills the targets from the remembered source
 * and rebuilds the coverage when the mesh version differs. Apply narrows a brush to the nearby
 * triangles and their texel rectangle before either backend paints.
 */
#include "engine/paint/PaintableTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/paint/PaintCpu.h"
#include "engine/paint/PaintGpu.h"
#include "engine/paint/Paintable.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
constexpr int kMaxSize = 4096;
}

// Both are defined here rather than in the header because unique_ptr needs the complete CpuTargets
// and TriangleSubset to delete them, and the header only declares those names.
PaintableTexture::PaintableTexture() = default;
PaintableTexture::~PaintableTexture() = default;

Paintable* PaintableTexture::paintable() const { return gameObject().GetComponent<Paintable>(); }

std::shared_ptr<Texture> PaintableTexture::texture() const {
    if (mTexture) return mTexture;
    return mCpuTexture;
}

void PaintableTexture::SetSize(int w, int h) {
    w = std::clamp(w, 1, kMaxSize);
    h = std::clamp(h, 1, kMaxSize);
    if (w == width && h == height) return;
    width = w;
    height = h;
    if (!mActivated) return;
    Log::Write("PaintableTexture: " + gameObject().name + " resized to " + std::to_string(w) + "x" +
               std::to_string(h) + " after activation; its paint starts again");
    MakeTextures();
}

// Drops every target but leaves mActivated and the remembered source alone, so MakeTextures can
// start over from the same state. Clearing mReady makes the next Ready fill the new targets.
void PaintableTexture::ReleaseTextures() {
    mSubset.reset();
    mTexture.reset();
    mScratch.reset();
    mOriginal.reset();
    mCoverage.reset();
    mCpuTexture.reset();
    mCpu.reset();
    mReady = false;
}

void PaintableTexture::MakeTextures() {
    ReleaseTextures();
    // Clamped again because width and height are public and may have been set without SetSize.
    width = std::clamp(width, 1, kMaxSize);
    height = std::clamp(height, 1, kMaxSize);
    mPaintCount = 0;
    if (mBackend == PaintBackend::Gpu) {
        RenderTextureDesc d{.width = width, .height = height, .format = RenderTextureFormat::RGBA8, .filter = filter,
                            .wrap = WrapMode::Clamp};
        mTexture = RenderTexture::Create(d);
        d.filter = FilterMode::Bilinear;  // the copies are read as the CPU twin reads them
        mScratch = RenderTexture::Create(d);
        mOriginal = RenderTexture::Create(d);
        d.filter = FilterMode::Point;
        mCoverage = RenderTexture::Create(d);
    } else {
        mCpu = std::make_unique<detail::CpuTargets>();
        mCpuTexture = std::make_shared<Texture2D>(width, height, TextureOptions{.filter = filter});
    }
    if (MeshRenderer* r = gameObject().GetComponent<MeshRenderer>()) {
        if (auto m = r->material(slot)) m->SetTexture(property, texture());
    }
    // The result is ignored: if the mesh or GL is not there yet, the next Clear, ReadPixels or
    // Apply calls Ready again.
    Ready();
}

void PaintableTexture::Activate() {
    if (mActivated) return;
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    if (!r) {
        Log::Write("PaintableTexture: " + gameObject().name + " has no MeshRenderer; nothing to paint");
        return;
    }
    if (r->mesh && r->mesh->uv.size() != r->mesh->vertices.size())
        Log::Write("PaintableTexture: " + gameObject().name + "'s mesh has no texture coordinates; nothing will be painted");
    // The renderer's own copy of the material: painting must not reach other objects using it.
    std::shared_ptr<Material> m = r->material(slot);
    // Without a material mActivated stays false, so a later Activate tries again.
    if (!m) return;
    // Read before MakeTextures puts the painted texture in the same property; afterwards the
    // original could no longer be found there.
    mSourceTexture = useMaterialTexture ? m->GetTexture(property) : nullptr;
    mSourceScale = m->GetTextureScale(property);
    mSourceOffset = m->GetTextureOffset(property);
    // The painted texture is laid out in the mesh's own texture coordinates.
    m->SetTextureScale(property, glm::vec2(1.0f));
    m->SetTextureOffset(property, glm::vec2(0.0f));
    mBackend = backend;
    if (mBackend == PaintBackend::Auto)
        mBackend = detail::PaintGpuAvailable() ? PaintBackend::Gpu : PaintBackend::Cpu;
    // Set before MakeTextures, whose closing Ready gives up at once while this is false.
    mActivated = true;
    MakeTextures();
}

void PaintableTexture::Deactivate() {
    if (!mActivated) return;
    if (MeshRenderer* r = gameObject().GetComponent<MeshRenderer>()) {
        if (auto m = r->material(slot)) {
            m->SetTexture(property, mSourceTexture);
            m->SetTextureScale(property, mSourceScale);
            m->SetTextureOffset(property, mSourceOffset);
        }
    }
    ReleaseTextures();
    mSourceTexture.reset();
    mActivated = false;
    mBackend = PaintBackend::Auto;
}

void PaintableTexture::OnDestroy() { ReleaseTextures(); }

bool PaintableTexture::Ready() {
    if (!mActivated) return false;
    return mBackend == PaintBackend::Gpu ? ReadyGpu() : ReadyCpu();
}

bool PaintableTexture::ReadyGpu() {
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    if (!mTexture || !r || !r->mesh || !detail::PaintGpuAvailable()) return false;
    detail::PaintTargets t{mTexture.get(), mScratch.get(), mOriginal.get(), mCoverage.get()};
    // Runs for new targets and also when the render texture no longer exists on the GPU; the
    // refill starts from the source, so earlier paint is not brought back.
    if (!mReady || !mTexture->IsCreated()) {
        if (!detail::GpuInitialise(t, mSourceTexture.get(), mSourceScale, mSourceOffset, color)) return false;
        mReady = true;
        mCoverageMesh = 0;
    }
    // Coverage follows the mesh's texture coordinates, which change only with the mesh itself.
    if (mCoverageMesh != r->mesh->version() || !mCoverage->IsCreated()) {
        detail::GpuMesh* g = r->blendedGpu();
        if (!g || !detail::GpuBuildCoverage(t, *g, slot, padding)) return false;
        // Noted only after success, so a failed build is repeated on the next call.
        mCoverageMesh = r->mesh->version();
    }
    return true;
}

bool PaintableTexture::ReadyCpu() {
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    if (!mCpu || !r || !r->mesh) return false;
    if (!mReady) {
        detail::CpuInitialise(*mCpu, width, height, mSourceTexture.get(), mSourceScale, mSourceOffset, color);
        mReady = true;
        mCoverageMesh = 0;
        PushCpuPixels();
    }
    if (mCoverageMesh != r->mesh->version()) {
        const std::vector<uint32_t>& tris = r->mesh->GetTriangles(slot);
        detail::CpuMesh m{&r->blendedVertices(), &r->blendedNormals(), &r->mesh->uv, &tris};
        detail::CpuBuildCoverage(*mCpu, m, padding);
        mCoverageMesh = r->mesh->version();
    }
    return true;
}

void PaintableTexture::PushCpuPixels() {
    if (mCpu && mCpuTexture) mCpuTexture->SetPixels(mCpu->texture.rgba.data());
}

// Uploads only the texels in r, which holds min x, min y, max x, max y with the maxima left out.
// For r = (10, 2, 14, 5) that is 4 by 3 texels, so mRows takes 48 bytes and row y = 3 lands at
// byte 16. An empty rectangle uploads nothing.
void PaintableTexture::PushCpuPixels(glm::ivec4 r) {
    if (!mCpu || !mCpuTexture || r.z <= r.x || r.w <= r.y) return;
    const int rw = r.z - r.x;
    mRows.resize(static_cast<size_t>(rw) * (r.w - r.y) * 4);
    for (int y = r.y; y < r.w; ++y)
        std::memcpy(&mRows[static_cast<size_t>(y - r.y) * rw * 4],
                    &mCpu->texture.rgba[(static_cast<size_t>(y) * width + r.x) * 4], static_cast<size_t>(rw) * 4);
    mCpuTexture->SetPixels(r.x, r.y, rw, r.w - r.y, mRows.data());
}

void PaintableTexture::Clear(glm::vec4 fill) {
    if (!mActivated) Activate();
    if (!Ready()) return;
    if (mBackend == PaintBackend::Gpu) {
        detail::GpuFill(*mTexture, fill);
    } else {
        detail::CpuFill(mCpu->texture, fill);
        PushCpuPixels();
    }
    ++mPaintCount;
}

void PaintableTexture::Clear() {
    if (!mActivated) Activate();
    if (!Ready()) return;
    if (mBackend == PaintBackend::Gpu) {
        detail::GpuCopy(*mOriginal, *mTexture);
    } else {
        mCpu->texture = mCpu->original;
        PushCpuPixels();
    }
    ++mPaintCount;
}

// Does not activate, unlike Clear and Apply: reading an inactive texture gives an empty bitmap.
Bitmap PaintableTexture::ReadPixels() {
    if (!Ready()) return {};
    if (mBackend == PaintBackend::Cpu) return mCpu->texture;
    return mTexture->ReadPixels();
}

bool PaintableTexture::Apply(const detail::BrushOp& op) {
    if (!mActivated) Activate();
    if (!Ready()) return false;
    // Ready has just checked that the renderer and its mesh exist, on both backends, so r is used
    // without a test.
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    const int w = width, h = height;
    glm::ivec4 rect(0, 0, w, h);
    const bool everywhere = op.shape == detail::BrushOp::Shape::Everywhere;
    if (!everywhere) {
        // Only the texels of triangles the brush can reach can change.
        if (op.segments.empty()) return false;
        Bounds box = Bounds::FromMinMax(op.segments.front(), op.segments.front());
        for (const glm::vec3& p : op.segments) box.Encapsulate(p);
        float reach = op.shape == detail::BrushOp::Shape::Decal ? std::max(op.radius, op.depth) : op.radius;
        box.extents += glm::vec3(reach);
        glm::vec4 uv;
        Paintable* p = paintable();
        // Also fills mNear and mNearNumbers with the same triangles: the GPU path draws by vertex
        // index, the CPU path by triangle number. No triangle in reach means nothing is painted or
        // counted.
        if (!p || !p->TrianglesNear(box, slot, mNear, uv, &mNearNumbers)) return false;
        // Room for the padding texels around the islands plus one more. With padding 1 the margin
        // is 2, so u from 0.25 to 0.5 on a 512 wide texture gives x from 126 to 258. Near an edge
        // the rectangle can run past the texture.
        int pad = std::clamp(padding, 0, 4) + 1;
        rect = glm::ivec4(static_cast<int>(std::floor(uv.x * w)) - pad, static_cast<int>(std::floor(uv.y * h)) - pad,
                          static_cast<int>(std::ceil(uv.z * w)) + pad, static_cast<int>(std::ceil(uv.w * h)) + pad);
    }
    const glm::mat4& model = transform().localToWorldMatrix();
    if (mBackend == PaintBackend::Gpu) {
        detail::GpuMesh* g = r->blendedGpu();
        if (!g) return false;
        detail::MeshDraw draw{g, slot, nullptr};
        if (!everywhere) {
            if (!mSubset) mSubset = std::make_unique<detail::TriangleSubset>();
            if (!mSubset->Prepare(*g, mNear)) return false;
            draw.subset = mSubset.get();
        }
        if (!detail::GpuPaint({mTexture.get(), mScratch.get(), mOriginal.get(), mCoverage.get()}, draw, model, op,
                              rect, padding))
            return false;
    } else {
        detail::CpuMesh m{&r->blendedVertices(), &r->blendedNormals(), &r->mesh->uv, &r->mesh->GetTriangles(slot),
                          everywhere ? nullptr : &mNearNumbers};
        // CpuPaint returns the rectangle to upload, so a small brush does not send the whole
        // texture.
        PushCpuPixels(detail::CpuPaint(*mCpu, m, model, op, rect, padding));
    }
    ++mPaintCount;
    return true;
}

}  // namespace engine
