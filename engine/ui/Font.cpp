/*
 * Turns code points into glyph fields in shared atlas pages. A FontChain walks its slots, asks
 * Fonts::Find for a file and LoadCached for the face, and resolves each character to the first
 * face that has it; Font::Glyph then builds a distance field from the outline and packs it into
 * the atlas. Lookups are memoised at each stage, failures included, so a miss costs its search
 * once. The atlas, the file lookups and the loaded faces are process-wide statics without locks,
 * while the language and its two chains live in FontsState, whose rebuild raises the version
 * number.
 */
#include "engine/ui/Font.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Atlas
// ---------------------------------------------------------------------------------------------
namespace {

// stbrp_context keeps pointers into nodes and into itself, so neither may move once initialised.
// AtlasState therefore holds these through unique_ptr, and growing its vector moves only the
// pointers.
struct AtlasPageState {
    stbrp_context packer;
    std::vector<stbrp_node> nodes;
};

// pages and packers run in parallel: index i in one belongs to index i in the other, so they must
// grow together, as AddPage does.
struct AtlasState {
    std::vector<std::unique_ptr<GlyphPage>> pages;
    std::vector<std::unique_ptr<AtlasPageState>> packers;

    int AddPage() {
        auto page = std::make_unique<GlyphPage>();
        // Zero is the far-outside value of a distance field, so the gaps and margins between
        // glyphs sample as empty.
        page->pixels.assign(static_cast<size_t>(kGlyphAtlasPageSize) * kGlyphAtlasPageSize, 0);
        auto packer = std::make_unique<AtlasPageState>();
        // One node per texel of page width, enough for the packer to work at full horizontal
        // precision.
        packer->nodes.resize(kGlyphAtlasPageSize);
        stbrp_init_target(&packer->packer, kGlyphAtlasPageSize, kGlyphAtlasPageSize, packer->nodes.data(),
                          static_cast<int>(packer->nodes.size()));
        pages.push_back(std::move(page));
        packers.push_back(std::move(packer));
        return static_cast<int>(pages.size()) - 1;
    }

    // Packs a w x h bitmap (with one texel of clear margin) and copies it in; false when it cannot fit.
    bool Add(int w, int h, const uint8_t* src, GlyphBitmap& out) {
        // Rejects what even an empty page cannot hold (more than 2046 texels a side with the
        // margin), so the loop below never adds a page in vain.
        if (w + 2 > kGlyphAtlasPageSize || h + 2 > kGlyphAtlasPageSize) return false;
        // The first attempt uses the newest page and the second a fresh one. Older pages are not
        // tried again, so small gaps left in them stay unused.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (pages.empty() || attempt == 1) AddPage();
            int pageIndex = static_cast<int>(pages.size()) - 1;
            stbrp_rect r{};
            r.w = w + 2;
            r.h = h + 2;
            stbrp_pack_rects(&packers[pageIndex]->packer, &r, 1);
            if (!r.was_packed) continue;
            GlyphPage& page = *pages[pageIndex];
            // The packed rectangle includes the margin, so the bitmap starts one texel in;
            // neighbours then do not bleed into each other under bilinear filtering.
            int x0 = r.x + 1, y0 = r.y + 1;
            for (int row = 0; row < h; ++row)
                std::memcpy(&page.pixels[static_cast<size_t>(y0 + row) * kGlyphAtlasPageSize + x0],
                            src + static_cast<size_t>(row) * w, static_cast<size_t>(w));
            // A maximum below the minimum means no row is dirty, so the range is set rather than
            // widened. Margin rows count too: r.y = 10 with r.h = 20 marks rows 10 to 29.
            if (page.dirtyMaxY < page.dirtyMinY) {
                page.dirtyMinY = r.y;
                page.dirtyMaxY = r.y + r.h - 1;
            } else {
                page.dirtyMinY = std::min(page.dirtyMinY, r.y);
                page.dirtyMaxY = std::max(page.dirtyMaxY, r.y + r.h - 1);
            }
            ++page.version;
            out.page = pageIndex;
            out.x = x0;
            out.y = y0;
            out.w = w;
            out.h = h;
            return true;
        }
        return false;
    }
};

AtlasState& Atlas() {
    static AtlasState state;
    return state;
}

}  // namespace

namespace GlyphAtlas {
const std::vector<std::unique_ptr<GlyphPage>>& Pages() { return Atlas().pages; }
GlyphPage& Page(int index) { return *Atlas().pages.at(static_cast<size_t>(index)); }
// Restores the empty range (0, -1) that Add tests for. The version is left alone, since it counts
// glyphs added and not uploads.
void ClearDirty(int index) {
    GlyphPage& p = Page(index);
    p.dirtyMinY = 0;
    p.dirtyMaxY = -1;
}
}  // namespace GlyphAtlas

// ---------------------------------------------------------------------------------------------
// Font
// ---------------------------------------------------------------------------------------------
struct Font::Impl {
    // The font file, mapped rather than read: a CJK collection is about 20 MB, of which a run
    // touches only the tables and glyphs it draws, so only those pages become resident.
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    ~Impl() {
        if (bytes) ::munmap(const_cast<unsigned char*>(bytes), size);
    }
    // Points into the mapped bytes, so it can be used only as long as this Impl keeps the mapping.
    stbtt_fontinfo info{};
    float unitsToEm = 0.0f;  // font units to fractions of the em
    float atlasScale = 0.0f;  // font units to atlas pixels
    bool hasKerning = false;
};

// Defined here because deleting mImpl needs the complete Impl type, which the header only
// declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int index) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Log::Write("Font: cannot open " + path);
        return nullptr;
    }
    struct stat st {};
    // Created before anything can fail, so that the early returns below release the mapping
    // through its destructor.
    auto impl = std::make_unique<Impl>();
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            impl->bytes = static_cast<const unsigned char*>(map);
            impl->size = static_cast<size_t>(st.st_size);
        }
    }
    ::close(fd);
    // The mapping stays valid after the descriptor is closed. bytes is still null if the file is
    // empty, is not a regular file, or could not be examined or mapped.
    if (!impl->bytes) {
        Log::Write("Font: cannot read " + path);
        return nullptr;
    }
    // A negative offset means the file has no face with this index; a collection holds several
    // faces, a plain font file just face 0.
    int offset = stbtt_GetFontOffsetForIndex(impl->bytes, index);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes, offset)) {
        Log::Write("Font: " + path + " (face " + std::to_string(index) + ") is not a font stb_truetype can read");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Font> font(new Font());
    // With 1000 units per em, unitsToEm is 0.001 and atlasScale 0.048, so an advance of 600 units
    // becomes 0.6 em, or 28.8 atlas pixels.
    impl->unitsToEm = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    impl->atlasScale = stbtt_ScaleForMappingEmToPixels(&impl->info, static_cast<float>(kGlyphAtlasEm));
    // Either a kern or a GPOS table may carry pairs. Without both, Kerning returns at once and its
    // cache stays empty.
    impl->hasKerning = stbtt_GetKerningTableLength(&impl->info) > 0 || impl->info.gpos != 0;
    int asc = 0, desc = 0, gap = 0;
    // Prefer the typographic metrics of the OS/2 table: they are what designers set line spacing by.
    if (!stbtt_GetFontVMetricsOS2(&impl->info, &asc, &desc, &gap)) stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    font->mAscent = static_cast<float>(asc) * impl->unitsToEm;
    font->mDescent = static_cast<float>(desc) * impl->unitsToEm;
    font->mLineGap = static_cast<float>(gap) * impl->unitsToEm;
    font->mPath = path;
    font->mImpl = std::move(impl);
    return font;
}

int Font::FindGlyph(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&mImpl->info, static_cast<int>(codepoint));
}

// Advances are kept in em fractions, so one cached value serves every text size.
float Font::Advance(int glyph) const {
    auto it = mAdvances.find(glyph);
    if (it != mAdvances.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&mImpl->info, glyph, &adv, &lsb);
    float v = static_cast<float>(adv) * mImpl->unitsToEm;
    mAdvances.emplace(glyph, v);
    return v;
}

float Font::Kerning(int left, int right) const {
    // Glyph 0 is the missing-glyph box, which takes no part in kerning.
    if (!mImpl->hasKerning || left == 0 || right == 0) return 0.0f;
    // Left glyph in the high half, right in the low half, so the order of the pair matters: (1, 2)
    // gives 0x100000002 and (2, 1) gives 0x200000001. The inner cast to uint32_t prevents sign
    // extension into the other half.
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(left)) << 32) | static_cast<uint32_t>(right);
    auto it = mKerning.find(key);
    if (it != mKerning.end()) return it->second;
    float v = static_cast<float>(stbtt_GetGlyphKernAdvance(&mImpl->info, left, right)) * mImpl->unitsToEm;
    mKerning.emplace(key, v);
    return v;
}

namespace {

// A distance field made from the glyph's outline, for every face: stb_truetype's own field
// generator handles no cubic curves (CFF outlines, as in Noto Sans CJK), and for quadratic ones
// it measures every texel against every curve, which made the glyphs of the first frame a good
// part of the start. Curves are flattened into short lines; each texel takes the distance to the
// nearest line (only lines near its cell are tried) and its sign from the nonzero winding of its
// row.
unsigned char* FieldFromOutline(const stbtt_fontinfo* info, float scale, int glyph, int padding, float onedge,
                                float distScale, int* width, int* height, int* xoff, int* yoff) {
    int ix0, iy0, ix1, iy1;
    stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
    // A glyph without ink, such as a space, has an empty box. The outputs are left untouched, so
    // the caller must have set them beforehand.
    if (ix0 == ix1 || iy0 == iy1) return nullptr;
    // The padding leaves room for the field to fade out around the ink: with 8 pixels, a 20 x 30
    // box becomes 36 x 46.
    ix0 -= padding;
    iy0 -= padding;
    ix1 += padding;
    iy1 += padding;
    const int w = ix1 - ix0, h = iy1 - iy0;

    stbtt_vertex* verts = nullptr;
    int nv = stbtt_GetGlyphShape(info, glyph, &verts);
    struct Seg {
        float x0, y0, x1, y1;
    };
    std::vector<Seg> segs;
    // Glyph units to texels (y down, from the padded box's corner).
    auto tx = [&](float x) { return x * scale - static_cast<float>(ix0); };
    auto ty = [&](float y) { return -y * scale - static_cast<float>(iy0); };
    float cx = 0, cy = 0, startX = 0, startY = 0;
    for (int i = 0; i < nv; ++i) {
        const stbtt_vertex& v = verts[i];
        float x = tx(v.x), y = ty(v.y);
        switch (v.type) {
            case STBTT_vmove:
                // Closes the previous contour if it did not end where it began, since an open
                // contour would upset the winding count. On the first move all four values are
                // zero and nothing is added.
                if (cx != startX || cy != startY) segs.push_back({cx, cy, startX, startY});
                startX = x;
                startY = y;
                break;
            case STBTT_vline: segs.push_back({cx, cy, x, y}); break;
            case STBTT_vcurve: {
                float qx = tx(v.cx), qy = ty(v.cy), px = cx, py = cy;
                // cx and cy stay at the start of the curve for the formula, while px and py walk
                // along it; each piece begins exactly where the last one ended, leaving no gap in
                // the contour.
                for (int k = 1; k <= 8; ++k) {
                    float t = static_cast<float>(k) / 8.0f, u = 1.0f - t;
                    float nx = u * u * cx + 2 * u * t * qx + t * t * x, ny = u * u * cy + 2 * u * t * qy + t * t * y;
                    segs.push_back({px, py, nx, ny});
                    px = nx;
                    py = ny;
                }
                break;
            }
            case STBTT_vcubic: {
                float ax = tx(v.cx), ay = ty(v.cy), bx = tx(v.cx1), by = ty(v.cy1), px = cx, py = cy;
                for (int k = 1; k <= 10; ++k) {
                    float t = static_cast<float>(k) / 10.0f, u = 1.0f - t;
                    float nx = u * u * u * cx + 3 * u * u * t * ax + 3 * u * t * t * bx + t * t * t * x;
                    float ny = u * u * u * cy + 3 * u * u * t * ay + 3 * u * t * t * by + t * t * t * y;
                    segs.push_back({px, py, nx, ny});
                    px = nx;
                    py = ny;
                }
                break;
            }
            default: break;
        }
        cx = x;
        cy = y;
    }
    // The last contour has no following move to close it.
    if (cx != startX || cy != startY) segs.push_back({cx, cy, startX, startY});
    stbtt_FreeShape(info, verts);

    // With 8 pixels of padding this is 9. At 20 units per pixel from 160 on the outline, the field
    // hits 0 at 8 pixels outside and 255 at 4.75 pixels inside, so larger distances change
    // nothing.
    const float reach = static_cast<float>(padding) + 1.0f;  // beyond this the field is saturated anyway
    constexpr int kCell = 8;
    const int cellsX = (w + kCell - 1) / kCell, cellsY = (h + kCell - 1) / kCell;
    std::vector<std::vector<int>> cells(static_cast<size_t>(cellsX * cellsY));
    for (int i = 0; i < static_cast<int>(segs.size()); ++i) {
        const Seg& sg = segs[static_cast<size_t>(i)];
        // A line is listed in each cell its bounding box touches once widened by reach, so a texel
        // finds every line within reach in its own cell alone. A line from x = 20 to 30 with reach
        // 9 goes into columns 1 (11 / 8) to 4 (39 / 8).
        int c0 = std::max(0, static_cast<int>((std::min(sg.x0, sg.x1) - reach) / kCell));
        int c1 = std::min(cellsX - 1, static_cast<int>((std::max(sg.x0, sg.x1) + reach) / kCell));
        int r0 = std::max(0, static_cast<int>((std::min(sg.y0, sg.y1) - reach) / kCell));
        int r1 = std::min(cellsY - 1, static_cast<int>((std::max(sg.y0, sg.y1) + reach) / kCell));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) cells[static_cast<size_t>(r * cellsX + c)].push_back(i);
    }

    // Allocated with malloc because Glyph releases it with std::free.
    auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * h));
    std::vector<std::pair<float, int>> crossings;
    for (int y = 0; y < h; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        crossings.clear();
        for (const Seg& sg : segs) {
            // The half-open test counts a vertex lying exactly on the row once, not for both lines
            // that meet there. It also drops horizontal lines, so the division below never has a
            // zero divisor.
            if ((sg.y0 <= py) == (sg.y1 <= py)) continue;
            float t = (py - sg.y0) / (sg.y1 - sg.y0);
            // A line going down the bitmap counts +1 and one going up -1. In a ring whose contours
            // run in opposite directions, the winding is 1 in the band and back to 0 in the hole,
            // which therefore reads as outside.
            crossings.push_back({sg.x0 + t * (sg.x1 - sg.x0), sg.y1 > sg.y0 ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end());
        // Crossings are sorted and px only grows along the row, so each crossing is consumed once
        // and winding carries over from texel to texel.
        size_t next = 0;
        int winding = 0;
        for (int x = 0; x < w; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            while (next < crossings.size() && crossings[next].first < px) winding += crossings[next++].second;
            // Starting at reach squared gives a texel with no line nearby a saturated value
            // instead of an undefined one.
            float best2 = reach * reach;
            for (int i : cells[static_cast<size_t>((y / kCell) * cellsX + x / kCell)]) {
                const Seg& sg = segs[static_cast<size_t>(i)];
                float dx = sg.x1 - sg.x0, dy = sg.y1 - sg.y0;
                float len2 = dx * dx + dy * dy;
                // Projects the texel centre onto the line and clamps to its ends. A line of zero
                // length uses its start point, avoiding a division by zero.
                float t = len2 > 0.0f ? std::clamp(((px - sg.x0) * dx + (py - sg.y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
                float ex = sg.x0 + t * dx - px, ey = sg.y0 + t * dy - py;
                best2 = std::min(best2, ex * ex + ey * ey);
            }
            float d = std::sqrt(best2);
            // Inside adds and outside subtracts: with 160 and 20, a texel 2 pixels inside gets 200
            // and one 2 pixels outside gets 120. At the full reach of 9 the results 340 and -20
            // are clamped to 255 and 0.
            float value = onedge + distScale * (winding != 0 ? d : -d);
            out[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
        }
    }
    *width = w;
    *height = h;
    *xoff = ix0;
    *yoff = iy0;
    return out;
}

}  // namespace

// Blank glyphs and those that did not fit are cached too, with page -1, so they are neither
// rasterised nor logged again. The returned reference survives later insertions, because
// unordered_map does not move its elements.
const GlyphBitmap& Font::Glyph(int glyph) {
    auto it = mGlyphs.find(glyph);
    if (it != mGlyphs.end()) return it->second;
    GlyphBitmap g;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = FieldFromOutline(&mImpl->info, mImpl->atlasScale, glyph, kGlyphAtlasPadding,
                                          static_cast<float>(kGlyphAtlasOnEdge), kGlyphAtlasDistScale, &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        if (Atlas().Add(w, h, sdf, g)) {
            g.xoff = static_cast<float>(xoff);
            g.yoff = static_cast<float>(yoff);
        } else {
            Log::Write("Font: glyph " + std::to_string(glyph) + " of " + mPath + " does not fit the atlas");
            g = GlyphBitmap{};
        }
    }
    // Add has copied the pixels by now; for a blank glyph this is a null pointer, which free
    // accepts.
    std::free(sdf);
    return mGlyphs.emplace(glyph, g).first->second;
}

// ---------------------------------------------------------------------------------------------
// Finding faces
// ---------------------------------------------------------------------------------------------
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Loaded faces by file and index, kept for the whole process (big CJK files load once).
std::shared_ptr<Font> LoadCached(const FontFile& file) {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    auto key = std::make_pair(file.path, file.index);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto font = Font::Load(file.path, file.index);
    if (font) font->SetInfo(file.family, file.bold);
    // A failed load is stored as null, so a broken file is opened and logged once. The key is path
    // and index only, so the family and weight set by the first request stay with the face.
    cache.emplace(key, font);
    return font;
}

}  // namespace

namespace Fonts {

// Results are remembered for the whole process, including "not found", so a font installed while
// the program runs is not noticed for a family and weight already asked for.
std::optional<FontFile> Find(std::string_view family, bool bold) {
    static std::map<std::pair<std::string, bool>, std::optional<FontFile>> memo;
    auto key = std::make_pair(std::string(family), bold);
    if (auto it = memo.find(key); it != memo.end()) return it->second;

    std::optional<FontFile> result;
#ifdef __EMSCRIPTEN__
    // The page ships its fonts in /fonts, named after the family without spaces
    // ("/fonts/NotoSansCJKJP-Bold.otf"); see web/subset_fonts.py.
    std::string base = "/fonts/";
    for (char ch : family)
        if (ch != ' ') base += ch;
    if (bold) base += "-Bold";
    for (const char* ext : {".ttf", ".otf"}) {
        // The error_code overload reports a failed file check without throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(base + ext, ec)) {
            result = FontFile{base + ext, 0, std::string(family), bold};
            break;
        }
    }
#else
    if (FcInit()) {
        FcPattern* pat = FcPatternCreate();
        // The view need not end in a zero byte, so a temporary string supplies one. It lives until
        // the call returns, and the pattern keeps its own copy.
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
        // Both substitutions must come before FcFontMatch, which expects the configuration rules
        // and default values to be filled in.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        if (match) {
            FcChar8* file = nullptr;
            FcChar8* fam = nullptr;
            int index = 0, weight = FC_WEIGHT_REGULAR;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            // fontconfig always answers with something; accept it only when it is the family asked for.
            bool familyMatches = false;
            // A face can list several family names, for example in different languages, so each is
            // compared, ignoring case.
            std::string wanted = Lower(family);
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
                if (Lower(reinterpret_cast<const char*>(fam)) == wanted) familyMatches = true;
            if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                // bold tells what was found, not what was asked: a bold request answered with a
                // regular face yields false, which boldFace later reports. file belongs to match,
                // so it is copied here before match is destroyed.
                result = FontFile{reinterpret_cast<const char*>(file), index, std::string(family),
                                  weight >= FC_WEIGHT_DEMIBOLD};
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
#endif
    memo.emplace(key, result);
    return result;
}

}  // namespace Fonts

// ---------------------------------------------------------------------------------------------
// Chains and the run's language
// ---------------------------------------------------------------------------------------------
Font* FontChain::Get(Slot& s) {
    // Set before searching, so a slot whose families are all absent is not searched again on each
    // character.
    if (!s.tried) {
        s.tried = true;
        // The families of one slot are alternatives: the first that loads fills the slot and the
        // rest are ignored.
        for (const std::string& family : s.families) {
            auto file = Fonts::Find(family, s.bold);
            if (!file && s.bold) file = Fonts::Find(family, false);  // no bold face: the regular one, drawn thicker
            if (!file) continue;
            s.font = LoadCached(*file);
            if (s.font) break;
        }
    }
    // The pointer stays valid even after the slot is cleared by a language change, because
    // LoadCached also holds the face.
    return s.font.get();
}

Font* FontChain::primary() {
    for (Slot& s : mSlots)
        if (Font* f = Get(s)) return f;
    // One flag for both chains, so the message appears once per process however many texts ask for
    // a face.
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Error("Fonts: no interface font is installed (Quicksand, Noto Sans CJK or DejaVu Sans); texts stay empty");
    }
    return nullptr;
}

bool FontChain::boldFace() {
    Font* f = primary();
    return f && f->bold();
}

// Slots load only when the walk reaches them: a letter the first face has does not cause a large
// CJK file further down the chain to be opened. The outcome is cached per code point, fallback
// included.
ResolvedGlyph FontChain::Resolve(uint32_t codepoint) {
    auto it = mCache.find(codepoint);
    if (it != mCache.end()) return it->second;
    ResolvedGlyph r;
    for (Slot& s : mSlots) {
        Font* f = Get(s);
        if (!f) continue;
        int g = f->FindGlyph(codepoint);
        if (g != 0) {
            r = {f, g};
            break;
        }
    }
    // primary may be null here, so callers can receive a null font when nothing is installed.
    if (!r.font) r = {primary(), 0};
    mCache.emplace(codepoint, r);
    return r;
}

namespace {
// Kept outside FontsState, so a newly built state continues the count instead of restarting it.
// The constructor's Build raises it too, from 1 to 2 the first time.
uint64_t gFontsVersion = 1;
}

// The run's language and its two chains.
struct FontsState {
    std::string language = "en";
    FontChain regular, bold;
    FontsState() { Build(); }
    void Build() {
        // The language's face first; then DejaVu for symbols and wider Latin; CJK last for stray
        // characters. Latin body text uses Quicksand's medium cut, which reads better small.
        struct Entry {
            std::vector<std::string> regular, bold;
        };
        // Each entry becomes one slot, and later entries serve characters the earlier ones lack.
        // Names within an entry compete for that slot: "Quicksand" is tried only if "Quicksand
        // Medium" cannot be loaded.
        std::vector<Entry> order;
        if (language == "ja")
            order = {{{"Noto Sans CJK JP"}, {"Noto Sans CJK JP"}}, {{"DejaVu Sans"}, {"DejaVu Sans"}}};
        else if (language == "zh")
            order = {{{"Noto Sans CJK SC"}, {"Noto Sans CJK SC"}}, {{"DejaVu Sans"}, {"DejaVu Sans"}}};
        else
            order = {{{"Quicksand Medium", "Quicksand"}, {"Quicksand"}},
                     {{"DejaVu Sans"}, {"DejaVu Sans"}},
                     {{"Noto Sans CJK JP"}, {"Noto Sans CJK JP"}}};
        // The chains are refilled in place, so references handed out by Chain stay valid over a
        // language change. mCache must go with the slots, or characters would keep resolving to
        // the old language's faces.
        for (int b = 0; b < 2; ++b) {
            FontChain& chain = b ? bold : regular;
            chain.mSlots.clear();
            chain.mCache.clear();
            chain.mWantBold = b != 0;
            for (auto& e : order) chain.mSlots.push_back({b ? e.bold : e.regular, b != 0, false, nullptr});
        }
        ++gFontsVersion;
    }
};

namespace Fonts {

namespace {
// Prefixes cover regional forms such as "ja-JP" and "zh-Hans"; "jpn", "jp", "chn" and "cn" start
// differently and need their own tests. Anything else, an empty string included, becomes "en".
std::string Normalise(std::string_view lang) {
    std::string l = Lower(lang);
    if (l.rfind("ja", 0) == 0 || l == "jpn" || l == "jp") return "ja";
    if (l.rfind("zh", 0) == 0 || l == "chn" || l == "cn") return "zh";
    return "en";
}
}  // namespace

void SetLanguage(std::string_view language) {
    FontsState& s = Single<FontsState>::Get();
    std::string l = Normalise(language);
    // Compared after normalising, so going from "jpn" to "ja-JP" keeps the resolved glyphs and the
    // version.
    if (l == s.language) return;
    s.language = l;
    s.Build();
}

std::string Language() { return Single<FontsState>::Get().language; }

uint64_t Version() { return gFontsVersion; }

FontChain& Chain(bool bold) {
    FontsState& s = Single<FontsState>::Get();
    return bold ? s.bold : s.regular;
}

// Asks only the regular chain. The first call may load a face, or log the missing-font error if
// there is none.
bool Available() { return Chain(false).primary() != nullptr; }

}  // namespace Fonts

}  // namespace engine
