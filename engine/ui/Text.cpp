/*
 * Turns a label's string into textured quads for the interface mesh, drawn from a glyph atlas that
 * holds distance fields. layout() and Populate share one cached layout, recomputed by Compute when
 * the key of text, settings, box size and font version no longer matches; the preferred-size
 * queries keep separate caches, so measuring doesn't disturb it. Populate then looks up the glyph
 * bitmaps for that layout and emits the shadow quads before the text quads. Colour, outline and
 * shadow are read at each draw and stay out of the key.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr float kEdge = static_cast<float>(kGlyphAtlasOnEdge) / 255.0f;
// Field units per canvas unit at a font size.
float FieldPerUnit(float fontSize) {
    // Atlas pixels per canvas unit, times the field's change per atlas pixel, brought to the 0..1
    // range of kEdge. Halving the font size doubles the result, and the floor on fontSize prevents
    // a division by zero.
    return (static_cast<float>(kGlyphAtlasEm) / std::max(fontSize, 1e-3f)) * kGlyphAtlasDistScale / 255.0f;
}
// How far the outside of the field reaches (in field units) before it bottoms out.
constexpr float kFieldReach = kEdge - 0.02f;
}  // namespace

Text::Key Text::MakeKey(float width, float height) const {
    Key k;
    k.valid = true;
    k.text = text;
    k.fontSize = fontSize;
    k.width = width;
    k.height = height;
    k.lineSpacing = lineSpacing;
    k.minSize = bestFitMinSize;
    k.alignment = alignment;
    k.wrap = wrap;
    k.bold = bold;
    k.bestFit = bestFit;
    k.fonts = Fonts::Version();
    return k;
}

// Has to cover the same fields as MakeKey and Key::operator==: a layout setting left out here
// would leave a stale layout on screen. The text is compared last, so a cheaper difference settles
// it first.
bool Text::Matches(const Key& k, float width, float height) const {
    return k.valid && k.fontSize == fontSize && k.width == width && k.height == height && k.lineSpacing == lineSpacing &&
           k.minSize == bestFitMinSize && k.alignment == alignment && k.wrap == wrap && k.bold == bold &&
           k.bestFit == bestFit && k.fonts == Fonts::Version() && k.text == text;
}

TextLayout Text::Compute(float width, float height) {
    ++mLayoutCount;
    std::u32string decoded = DecodeUtf8(text);
    TextLayoutSettings s{fontSize, width, height, alignment, wrap, lineSpacing, bold};
    TextLayout full = LayoutText(decoded, s);
    if (!bestFit || full.fits) return full;
    // Largest whole size from the minimum up to fontSize that fits.
    int lo = static_cast<int>(std::ceil(std::max(1.0f, std::min(bestFitMinSize, fontSize))));
    // With fontSize 48 and a minimum of 16 the search runs over 16..47, trying 31 first. Halving
    // the range assumes that sizes below a fitting one fit too.
    int hi = static_cast<int>(std::floor(fontSize));
    if (static_cast<float>(hi) == fontSize) --hi;  // fontSize itself was tried
    TextLayout best;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        s.fontSize = static_cast<float>(mid);
        TextLayout l = LayoutText(decoded, s);
        if (l.fits) {
            best = std::move(l);
            found = true;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found) return best;
    // No whole size fitted, so the text is laid out at the minimum size and may overflow its box.
    s.fontSize = std::max(1.0f, std::min(bestFitMinSize, fontSize));
    return LayoutText(decoded, s);
}

const TextLayout& Text::layout() {
    glm::vec2 size = rectTransform().rect().size();
    if (!Matches(mKey, size.x, size.y)) {
        mLayout = Compute(size.x, size.y);
        mKey = MakeKey(size.x, size.y);
    }
    return mLayout;
}

float Text::PreferredWidth() {
    Key k = MakeKey(0.0f, 0.0f);
    // Neither wrapping nor best fit affects this width, so both are cleared in the key and
    // toggling them keeps the cached value.
    k.wrap = false;
    k.bestFit = false;
    if (!(k == mPrefWidthKey)) {
        TextLayoutSettings s{fontSize, 0.0f, 0.0f, TextAnchor::UpperLeft, false, lineSpacing, bold};
        mPrefWidth = LayoutText(text, s).width;
        mPrefWidthKey = std::move(k);
    }
    return mPrefWidth;
}

// Measured at the full fontSize even with best fit on. Just the last width is cached, so
// alternating between widths lays out anew each time.
float Text::PreferredHeight(float width) {
    Key k = MakeKey(width, 0.0f);
    k.bestFit = false;
    if (!(k == mPrefHeightKey)) {
        TextLayoutSettings s{fontSize, width, 0.0f, TextAnchor::UpperLeft, wrap, lineSpacing, bold};
        mPrefHeight = text.empty() ? 0.0f : LayoutText(text, s).height;
        mPrefHeightKey = std::move(k);
    }
    return mPrefHeight;
}

void Text::Populate(UiMesh& mesh, const UiDrawContext& ctx) {
    if (!Matches(mKey, ctx.rect.width, ctx.rect.height)) {
        mLayout = Compute(ctx.rect.width, ctx.rect.height);
        mKey = MakeKey(ctx.rect.width, ctx.rect.height);
    }
    const TextLayout& L = mLayout;
    if (L.glyphs.empty()) return;
    // The layout count catches a new layout with the same number of glyphs, which the size test
    // alone would miss.
    if (mBitmaps.size() != L.glyphs.size() || mBitmapsFor != mLayoutCount) {
        // Glyph fields are rasterised here, on first draw, not when laying out.
        mBitmaps.resize(L.glyphs.size());
        for (size_t i = 0; i < L.glyphs.size(); ++i)
            mBitmaps[i] = L.glyphs[i].font ? &L.glyphs[i].font->Glyph(L.glyphs[i].glyph) : nullptr;
        mBitmapsFor = mLayoutCount;
    }
    glm::vec4 tint = color * ctx.tint;

    const float scale = L.fontSize / static_cast<float>(kGlyphAtlasEm);  // local units per atlas pixel
    const float fieldPerUnit = FieldPerUnit(L.fontSize);
    // A face without a bold cut is thickened by moving the edge outwards (about 3 % of the em).
    const float edge = kEdge - (L.syntheticBold ? 0.03f * L.fontSize * fieldPerUnit : 0.0f);
    // Capped so that edge - outlineField doesn't drop below 0.02, just above where the field
    // bottoms out; a wider outline stops growing there.
    const float outlineField =
        (outline.width > 0.0f && outline.color.a > 0.0f) ? std::min(outline.width * fieldPerUnit, edge - 0.02f) : 0.0f;
    const float page = static_cast<float>(kGlyphAtlasPageSize);
    const glm::vec2 origin{ctx.rect.xMin(), ctx.rect.yMax()};

    auto emit = [&](glm::vec2 offset, uint32_t col, uint32_t outlineCol, float edgeValue, float softness,
                    float outlineWidth) {
        for (size_t gi = 0; gi < L.glyphs.size(); ++gi) {
            const PlacedGlyph& pg = L.glyphs[gi];
            if (!mBitmaps[gi] || mBitmaps[gi]->page < 0) continue;
            const GlyphBitmap& bm = *mBitmaps[gi];
            mesh.UseFontPage(bm.page);
            float x0 = origin.x + offset.x + pg.x + bm.xoff * scale;
            // Offsets in the atlas count downwards while canvas y counts upwards, hence the minus:
            // with scale 0.5, a yoff of -40 puts the quad's top 20 units above the baseline.
            float y1 = origin.y + offset.y + pg.y - bm.yoff * scale;
            float x1 = x0 + static_cast<float>(bm.w) * scale;
            float y0 = y1 - static_cast<float>(bm.h) * scale;
            float u0 = static_cast<float>(bm.x) / page, u1 = static_cast<float>(bm.x + bm.w) / page;
            float vTop = static_cast<float>(bm.y) / page, vBottom = static_cast<float>(bm.y + bm.h) / page;
            glm::vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            glm::vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
            uint32_t first = static_cast<uint32_t>(mesh.vertices().size());
            for (int i = 0; i < 4; ++i) {
                UiVertex v;
                v.position = glm::vec2(ctx.toScreen * glm::vec3(corners[i], 1.0f));
                v.uv = uvs[i];
                v.color = col;
                v.local = corners[i];
                v.shape = glm::vec4(edgeValue, softness, 0.0f, 0.0f);
                v.border = outlineCol;
                v.params = glm::vec2(outlineWidth, static_cast<float>(kShadeText));
                v.clip = ctx.clip;
                mesh.AddVertex(v);
            }
            mesh.AddFan(first, 4);
        }
    };

    if (shadow.color.a > 0.0f && tint.a > 0.0f) {
        // The shadow keeps its own hue and only fades with the label: alpha 0.5 under a tint alpha
        // of 0.8 and an opaque text colour gives 0.4.
        glm::vec4 sc{shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a * ctx.tint.a * color.a};
        float soft = std::min(shadow.softness * fieldPerUnit, kFieldReach);
        // The shadow follows the outlined silhouette.
        float shadowEdge = std::max(0.02f, edge - outlineField);
        emit(shadow.offset, PackColor(sc), 0u, shadowEdge, soft, 0.0f);
    }
    if (tint.a <= 0.0f && outlineField <= 0.0f) return;
    emit({0.0f, 0.0f}, PackColor(tint), PackColor(outline.color * glm::vec4(1, 1, 1, ctx.tint.a * color.a)), edge, 0.0f,
         outlineField);
}

}  // namespace engine
