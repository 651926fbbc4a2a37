// TrueType faces for interface text and the signed-distance glyph atlas they draw from. Faces are
// found through fontconfig for the run's language (Latin: Quicksand; Japanese and Chinese: Noto
// Sans CJK; DejaVu Sans as the fallback) and rasterised with stb_truetype into atlas pages packed
// with stb_rect_pack. Faces and pages are process-wide caches filled on first use; the language
// belongs to the run. Uploading pages to the GPU is the interface renderer's job.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Atlas geometry: glyphs are stored as distance fields rasterised at this em size in pixels.
inline constexpr int kGlyphAtlasEm = 48;
inline constexpr int kGlyphAtlasPadding = 8;      // pixels of distance range around each glyph
inline constexpr int kGlyphAtlasOnEdge = 160;     // field value (0..255) on the outline
inline constexpr float kGlyphAtlasDistScale = 20.0f;  // field units per pixel of distance
inline constexpr int kGlyphAtlasPageSize = 2048;

// Where one glyph's field sits in the atlas.
struct GlyphBitmap {
    int page = -1;              // -1: nothing to draw (space)
    int x = 0, y = 0, w = 0, h = 0;  // texels in the page
    float xoff = 0, yoff = 0;   // top-left of the bitmap from the pen position, atlas pixels, y down
};

// One page of the glyph atlas: single-channel distance field, rows top to bottom.
struct GlyphPage {
    std::vector<uint8_t> pixels;  // kGlyphAtlasPageSize squared
    int dirtyMinY = 0, dirtyMaxY = -1;  // rows changed since the renderer last uploaded them
    uint64_t version = 0;              // bumped on every glyph added
};

// The glyph atlas shared by all faces.
namespace GlyphAtlas {
// Pages made so far (stable addresses).
const std::vector<std::unique_ptr<GlyphPage>>& Pages();
GlyphPage& Page(int index);
// Marks a page's changed rows as uploaded.
void ClearDirty(int index);
}  // namespace GlyphAtlas

class Font {
public:
    // Loads face `index` of a TrueType/OpenType file (or collection); nullptr (and a log line) on failure.
    static std::shared_ptr<Font> Load(const std::string& path, int index = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return mPath; }
    const std::string& family() const { return mFamily; }
    bool bold() const { return mBold; }
    void SetInfo(std::string family, bool bold) { mFamily = std::move(family); mBold = bold; }

    // The face's glyph for a code point, 0 when the face lacks it.
    int FindGlyph(uint32_t codepoint) const;
    // Vertical metrics as fractions of the em (descent negative).
    float ascent() const { return mAscent; }
    float descent() const { return mDescent; }
    float lineGap() const { return mLineGap; }
    // Horizontal advance of a glyph as a fraction of the em.
    float Advance(int glyph) const;
    // Kerning between two glyphs as a fraction of the em.
    float Kerning(int left, int right) const;
    // The glyph's distance field, rasterised into the atlas on first use.
    const GlyphBitmap& Glyph(int glyph);

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    std::string mPath, mFamily;
    bool mBold = false;
    float mAscent = 0.8f, mDescent = -0.2f, mLineGap = 0.0f;
    mutable std::unordered_map<int, float> mAdvances;
    mutable std::unordered_map<uint64_t, float> mKerning;
    std::unordered_map<int, GlyphBitmap> mGlyphs;
};

// A face file found by fontconfig.
struct FontFile {
    std::string path;
    int index = 0;
    std::string family;
    bool bold = false;
};

// A resolved character: the face that has it and its glyph there.
struct ResolvedGlyph {
    Font* font = nullptr;
    int glyph = 0;
};

// The faces to try for one language and weight, in order; loaded lazily.
class FontChain {
public:
    // The face used for metrics (the first that loads), or nullptr when no face is installed.
    Font* primary();
    // The first face that has the code point; the primary face's missing-glyph box otherwise.
    ResolvedGlyph Resolve(uint32_t codepoint);
    // True when the primary face is a real bold face (else bold is drawn thicker by the shader).
    bool boldFace();

private:
    friend struct FontsState;
    struct Slot {
        std::vector<std::string> families;
        bool bold = false;
        bool tried = false;
        std::shared_ptr<Font> font;
    };
    Font* Get(Slot& s);
    std::vector<Slot> mSlots;
    bool mWantBold = false;
    std::unordered_map<uint32_t, ResolvedGlyph> mCache;
};

namespace Fonts {
// Picks the faces for a language: "en" (also the default), "ja" / "jpn", "zh" / "chn" / "zh-Hans".
void SetLanguage(std::string_view language);
// The current language code: "en", "ja" or "zh".
std::string Language();
// Changes whenever the language changes (text layouts compare it).
uint64_t Version();
// The faces for the current language, regular or bold.
FontChain& Chain(bool bold);
// Asks fontconfig for a family; nothing when it is not installed.
std::optional<FontFile> Find(std::string_view family, bool bold);
// True when at least one face can be loaded (text can be drawn).
bool Available();
}  // namespace Fonts

}  // namespace engine
