// A text label: UTF-8 text in the run language's face, sized in canvas units, aligned in its
// rectangle, wrapped at its width, optionally shrunk to fit (best fit), with an outline or a
// soft drop shadow for labels over busy pictures. The layout is cached and redone only when the
// text, a setting, the rectangle's size or the language changes. Texts do not take touches
// unless raycastTarget is set.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// An outline around the glyphs; drawn while width > 0 and the colour is visible.
struct TextOutline {
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    float width = 0.0f;  // canvas units (at most about a sixth of the font size)
};

// A drop shadow under the glyphs; drawn while its colour is visible.
struct TextShadow {
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 offset{0.0f, -4.0f};  // canvas units
    float softness = 0.0f;          // canvas units of blur (0: a sharp copy)
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 48.0f;  // em size in canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool bold = false;
    float lineSpacing = 1.0f;
    // Shrinks the size (down to bestFitMinSize) until the text fits its rectangle.
    bool bestFit = false;
    float bestFitMinSize = 16.0f;
    TextOutline outline;
    TextShadow shadow;

    void SetText(std::string value) { text = std::move(value); }
    // The layout for the current text, settings and rectangle (recomputed only when they changed).
    const TextLayout& layout();
    // The size actually used (smaller than fontSize when best fit shrank it).
    float renderedFontSize() { return layout().fontSize; }
    // Number of times the layout was computed (for checks of the cache).
    uint64_t layoutCount() const { return mLayoutCount; }
    // Drops the cached layout (the next draw lays out again).
    void Invalidate() { mKey.valid = false; }

    void Populate(UiMesh& mesh, const UiDrawContext& ctx) override;
    float PreferredWidth() override;
    float PreferredHeight(float width) override;

private:
    struct Key {
        bool valid = false;
        std::string text;
        float fontSize = 0, width = 0, height = 0, lineSpacing = 0, minSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false, bold = false, bestFit = false;
        uint64_t fonts = 0;
        bool operator==(const Key& o) const {
            return valid == o.valid && fontSize == o.fontSize && width == o.width && height == o.height &&
                   lineSpacing == o.lineSpacing && minSize == o.minSize && alignment == o.alignment &&
                   wrap == o.wrap && bold == o.bold && bestFit == o.bestFit && fonts == o.fonts && text == o.text;
        }
    };
    Key MakeKey(float width, float height) const;
    // True when `k` was made from the current settings and this box (no copy of the text).
    bool Matches(const Key& k, float width, float height) const;
    TextLayout Compute(float width, float height);

    Key mKey;
    TextLayout mLayout;
    std::vector<const GlyphBitmap*> mBitmaps;  // per placed glyph, found on first draw of a layout
    uint64_t mBitmapsFor = 0;                  // the layout count they were found for
    uint64_t mLayoutCount = 0;
    // Caches of the last preferred-size queries (layout groups ask at other widths).
    Key mPrefWidthKey, mPrefHeightKey;
    float mPrefWidth = 0.0f, mPrefHeight = 0.0f;
};

}  // namespace engine
