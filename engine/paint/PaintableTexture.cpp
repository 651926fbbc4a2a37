#include "engine/paint/PaintableTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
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

PaintableTexture::PaintableTexture() = default;
PaintableTexture::~PaintableTexture() = default;

Paintable* PaintableTexture::paintable() const { return gameObject().GetComponent<Paintable>(); }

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

void PaintableTexture::MakeTextures() {
    RenderTextureDesc d{.width = std::clamp(width, 1, kMaxSize), .height = std::clamp(height, 1, kMaxSize),
                        .format = RenderTextureFormat::RGBA8, .filter = filter, .wrap = WrapMode::Clamp};
    mTexture = RenderTexture::Create(d);
    mScratch = RenderTexture::Create(d);
    mOriginal = RenderTexture::Create(d);
    RenderTextureDesc cov = d;
    cov.filter = FilterMode::Point;
    mCoverage = RenderTexture::Create(cov);
    mGpuReady = false;
    mPaintCount = 0;
    if (MeshRenderer* r = gameObject().GetComponent<MeshRenderer>()) {
        if (auto m = r->material(slot)) m->SetTexture(property, mTexture);
    }
    EnsureGpu();
}

void PaintableTexture::Activate() {
    if (mActivated) return;
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    if (!r) {
        Log::Write("PaintableTexture: " + gameObject().name + " has no MeshRenderer; nothing to paint");
        return;
    }
    // The renderer's own copy of the material: painting must not reach other objects using it.
    std::shared_ptr<Material> m = r->material(slot);
    if (!m) return;
    mSourceTexture = useMaterialTexture ? m->GetTexture(property) : nullptr;
    mSourceScale = m->GetTextureScale(property);
    mSourceOffset = m->GetTextureOffset(property);
    // The painted texture is laid out in the mesh's own texture coordinates.
    m->SetTextureScale(property, glm::vec2(1.0f));
    m->SetTextureOffset(property, glm::vec2(0.0f));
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
    mTexture.reset();
    mScratch.reset();
    mOriginal.reset();
    mCoverage.reset();
    mSubset.reset();
    mSourceTexture.reset();
    mActivated = false;
    mGpuReady = false;
}

void PaintableTexture::OnDestroy() {
    mSubset.reset();
    mTexture.reset();
    mScratch.reset();
    mOriginal.reset();
    mCoverage.reset();
}

bool PaintableTexture::EnsureGpu() {
    if (!mActivated || !mTexture) return false;
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    if (!r || !r->mesh || !detail::PaintGpuAvailable()) return false;
    detail::PaintTargets t{mTexture.get(), mScratch.get(), mOriginal.get(), mCoverage.get()};
    if (!mGpuReady || !mTexture->IsCreated()) {
        if (!detail::GpuInitialise(t, mSourceTexture.get(), mSourceScale, mSourceOffset, color)) return false;
        mGpuReady = true;
        mCoverageMesh = 0;
    }
    detail::GpuMesh* g = r->blendedGpu();
    if (!g) return false;
    // Coverage follows the mesh's texture coordinates, which change only with the mesh itself.
    if (mCoverageMesh != r->mesh->version() || !mCoverage->IsCreated()) {
        if (!detail::GpuBuildCoverage(t, *g, slot, padding)) return false;
        mCoverageMesh = r->mesh->version();
    }
    return true;
}

void PaintableTexture::Clear(glm::vec4 fill) {
    if (!mActivated) Activate();
    if (!EnsureGpu()) return;
    detail::GpuFill(*mTexture, fill);
    ++mPaintCount;
}

void PaintableTexture::Clear() {
    if (!mActivated) Activate();
    if (!EnsureGpu()) return;
    detail::GpuCopy(*mOriginal, *mTexture);
    ++mPaintCount;
}

Bitmap PaintableTexture::ReadPixels() {
    if (!EnsureGpu()) return {};
    return mTexture->ReadPixels();
}

bool PaintableTexture::Apply(const detail::BrushOp& op) {
    if (!mActivated) Activate();
    if (!EnsureGpu()) return false;
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    detail::GpuMesh* g = r->blendedGpu();
    if (!g) return false;
    const int w = mTexture->width(), h = mTexture->height();
    glm::ivec4 rect(0, 0, w, h);
    detail::MeshDraw draw{g, slot, nullptr};
    if (op.shape != detail::BrushOp::Shape::Everywhere) {
        // Only the texels of triangles the brush can reach can change.
        Bounds box;
        if (op.segments.empty()) return false;
        box = Bounds::FromMinMax(op.segments.front(), op.segments.front());
        for (const glm::vec3& p : op.segments) box.Encapsulate(p);
        float reach = op.shape == detail::BrushOp::Shape::Decal ? std::max(op.radius, op.depth) : op.radius;
        box.extents += glm::vec3(reach);
        glm::vec4 uv;
        Paintable* p = paintable();
        if (!p || !p->TrianglesNear(box, slot, mNear, uv)) return false;
        if (!mSubset) mSubset = std::make_unique<detail::TriangleSubset>();
        if (!mSubset->Prepare(*g, mNear)) return false;
        draw.subset = mSubset.get();
        int pad = std::clamp(padding, 0, 4) + 1;
        rect = glm::ivec4(static_cast<int>(std::floor(uv.x * w)) - pad, static_cast<int>(std::floor(uv.y * h)) - pad,
                          static_cast<int>(std::ceil(uv.z * w)) + pad, static_cast<int>(std::ceil(uv.w * h)) + pad);
    }
    if (!detail::GpuPaint({mTexture.get(), mScratch.get(), mOriginal.get(), mCoverage.get()}, draw,
                          transform().localToWorldMatrix(), op, rect, padding))
        return false;
    ++mPaintCount;
    return true;
}

}  // namespace engine
