/*
 * Collects vertices and indices and cuts the indices into batches by texture and glyph page.
 * Choose both before adding the triangles that sample them, as triangles count towards the last
 * batch.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>

namespace engine {

uint32_t PackColor(const glm::vec4& c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

void UiMesh::Clear() {
    mVertices.clear();
    mIndices.clear();
    mBatches.clear();
}

UiBatch& UiMesh::Current() {
    if (mBatches.empty()) mBatches.push_back(UiBatch{nullptr, -1, 0, 0});
    return mBatches.back();
}

void UiMesh::UseTexture(const SpriteTexture* texture) {
    UiBatch& b = Current();
    if (b.texture == texture) return;
    // A batch without a texture adopts this one, so its earlier triangles stay in the same draw
    // call.
    if (b.texture == nullptr) {
        b.texture = texture;
        return;
    }
    // The glyph page carries over, so text that follows on the same page needs no further batch.
    mBatches.push_back(UiBatch{texture, b.fontPage, static_cast<uint32_t>(mIndices.size()), 0});
}

void UiMesh::UseFontPage(int page) {
    UiBatch& b = Current();
    if (b.fontPage == page) return;
    if (b.fontPage < 0) {
        b.fontPage = page;
        return;
    }
    mBatches.push_back(UiBatch{b.texture, page, static_cast<uint32_t>(mIndices.size()), 0});
}

uint32_t UiMesh::AddVertex(const UiVertex& v) {
    mVertices.push_back(v);
    return static_cast<uint32_t>(mVertices.size() - 1);
}

void UiMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    UiBatch& batch = Current();
    mIndices.push_back(a);
    mIndices.push_back(b);
    mIndices.push_back(c);
    batch.indexCount += 3;
}

void UiMesh::AddFan(uint32_t first, uint32_t count) {
    // Four vertices from 10 give (10, 11, 12) and (10, 12, 13); fewer than three give nothing.
    for (uint32_t k = 1; k + 1 < count; ++k) AddTriangle(first, first + k, first + k + 1);
}

}  // namespace engine
