// The triangles an interface frame is made of, built on the CPU by the graphics and drawn by the
// interface renderer in one pass. Vertices carry everything the single interface shader needs
// (texture, tint, rounded-rectangle distance field, text field thresholds, clip rectangle), so
// consecutive graphics share a draw call unless their texture or glyph page changes.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace engine {

class SpriteTexture;

// How the fragment shader colours a vertex's triangles.
enum UiShade : int {
    kShadeTexture = 0,          // texture (premultiplied) times colour
    kShadeTextureStraight = 1,  // texture with straight alpha times colour
    kShadeText = 2,             // glyph distance field: fill, outline, softness
    kShadeSolid = 3,            // colour only
    kShadeRounded = 8,          // added to the above: rounded-rectangle mask with border
};

struct UiVertex {
    glm::vec2 position;   // game-view pixels
    glm::vec2 uv;
    uint32_t color;       // RGBA8, straight alpha
    glm::vec2 local;      // position in the shape's space (canvas units from its centre)
    glm::vec4 shape;      // rounded: half width, half height, radius, softness; text: edge, softness, 0, 0
    uint32_t border;      // rounded: border colour; text: outline colour
    glm::vec2 params;     // x: border width (rounded) or outline width (text, field units); y: shade
    glm::vec4 clip;       // visible area in game-view pixels: x min, y min, x max, y max
    glm::vec2 fillPos{0.0f};  // radial fill: position in the unit square, from its centre
    glm::vec2 fillArc{0.0f};  // radial fill: start angle and signed sweep in radians (0: no fill mask)
};

struct UiBatch {
    const SpriteTexture* texture = nullptr;  // unit 0 (nullptr: none needed so far)
    int fontPage = -1;                       // unit 1 (-1: none needed so far)
    uint32_t firstIndex = 0, indexCount = 0;
};

// Packs a straight-alpha colour into RGBA8.
uint32_t PackColor(const glm::vec4& c);

class UiMesh {
public:
    void Clear();
    // Makes the next triangles sample this texture (a new batch when another is in use).
    void UseTexture(const SpriteTexture* texture);
    // Makes the next triangles sample this glyph page.
    void UseFontPage(int page);
    uint32_t AddVertex(const UiVertex& v);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Adds a convex polygon (a fan from its first vertex).
    void AddFan(uint32_t first, uint32_t count);

    const std::vector<UiVertex>& vertices() const { return mVertices; }
    const std::vector<uint32_t>& indices() const { return mIndices; }
    const std::vector<UiBatch>& batches() const { return mBatches; }

private:
    UiBatch& Current();
    std::vector<UiVertex> mVertices;
    std::vector<uint32_t> mIndices;
    std::vector<UiBatch> mBatches;
};

// What a graphic needs to emit itself.
struct UiDrawContext {
    glm::mat3 toScreen{1.0f};  // local (canvas units from the pivot) to game-view pixels
    UiRect rect;               // the graphic's rectangle in local space
    glm::vec4 tint{1.0f};      // multiplies colours (canvas-group alpha, pressed look)
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // visible area in game-view pixels
    float pixelsPerUnit = 1.0f;  // game-view pixels per local unit (for one-pixel margins)
};

}  // namespace engine
