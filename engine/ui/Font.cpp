#include "engine/ui/Font.h"

#include <fontconfig/fontconfig.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Atlas
// ---------------------------------------------------------------------------------------------
namespace {

struct AtlasPageState {
    stbrp_context packer;
    std::vector<stbrp_node> nodes;
};

struct AtlasState {
    std::vector<std::unique_ptr<GlyphPage>> pages;
    std::vector<std::unique_ptr<AtlasPageState>> packers;

    int AddPage() {
        auto page = std::make_unique<GlyphPage>();
        page->pixels.assign(static_cast<size_t>(kGlyphAtlasPageSize) * kGlyphAtlasPageSize, 0);
        auto packer = std::make_unique<AtlasPageState>();
        packer->nodes.resize(kGlyphAtlasPageSize);
        stbrp_init_target(&packer->packer, kGlyphAtlasPageSize, kGlyphAtlasPageSize, packer->nodes.data(),
                          static_cast<int>(packer->nodes.size()));
        pages.push_back(std::move(page));
        packers.push_back(std::move(packer));
        return static_cast<int>(pages.size()) - 1;
    }

    // Packs a w x h bitmap (with one texel of clear margin) and copies it in; false when it cannot fit.
    bool Add(int w, int h, const uint8_t* src, GlyphBitmap& out) {
        if (w + 2 > kGlyphAtlasPageSize || h + 2 > kGlyphAtlasPageSize) return false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (pages.empty() || attempt == 1) AddPage();
            int pageIndex = static_cast<int>(pages.size()) - 1;
            stbrp_rect r{};
            r.w = w + 2;
            r.h = h + 2;
            stbrp_pack_rects(&packers[pageIndex]->packer, &r, 1);
            if (!r.was_packed) continue;
            GlyphPage& page = *pages[pageIndex];
            int x0 = r.x + 1, y0 = r.y + 1;
            for (int row = 0; row < h; ++row)
                std::memcpy(&page.pixels[static_cast<size_t>(y0 + row) * kGlyphAtlasPageSize + x0],
                            src + static_cast<size_t>(row) * w, static_cast<size_t>(w));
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
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitsToEm = 0.0f;  // font units to fractions of the em
    float atlasScale = 0.0f;  // font units to atlas pixels
    bool hasKerning = false;
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int index) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::Write("Font: cannot open " + path);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    std::streamsize size = in.tellg();
    in.seekg(0);
    impl->data.resize(static_cast<size_t>(std::max<std::streamsize>(size, 0)));
    if (size <= 0 || !in.read(reinterpret_cast<char*>(impl->data.data()), size)) {
        Log::Write("Font: cannot read " + path);
        return nullptr;
    }
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), index);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        Log::Write("Font: " + path + " (face " + std::to_string(index) + ") is not a font stb_truetype can read");
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    impl->unitsToEm = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    impl->atlasScale = stbtt_ScaleForMappingEmToPixels(&impl->info, static_cast<float>(kGlyphAtlasEm));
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
    if (!mImpl->hasKerning || left == 0 || right == 0) return 0.0f;
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(left)) << 32) | static_cast<uint32_t>(right);
    auto it = mKerning.find(key);
    if (it != mKerning.end()) return it->second;
    float v = static_cast<float>(stbtt_GetGlyphKernAdvance(&mImpl->info, left, right)) * mImpl->unitsToEm;
    mKerning.emplace(key, v);
    return v;
}

const GlyphBitmap& Font::Glyph(int glyph) {
    auto it = mGlyphs.find(glyph);
    if (it != mGlyphs.end()) return it->second;
    GlyphBitmap g;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&mImpl->info, mImpl->atlasScale, glyph, kGlyphAtlasPadding,
                                           static_cast<unsigned char>(kGlyphAtlasOnEdge), kGlyphAtlasDistScale, &w, &h,
                                           &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        if (Atlas().Add(w, h, sdf, g)) {
            g.xoff = static_cast<float>(xoff);
            g.yoff = static_cast<float>(yoff);
        } else {
            Log::Write("Font: glyph " + std::to_string(glyph) + " of " + mPath + " does not fit the atlas");
            g = GlyphBitmap{};
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return mGlyphs.emplace(glyph, g).first->second;
}

// ---------------------------------------------------------------------------------------------
// Finding faces
// ---------------------------------------------------------------------------------------------
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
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
    cache.emplace(key, font);
    return font;
}

}  // namespace

namespace Fonts {

std::optional<FontFile> Find(std::string_view family, bool bold) {
    static std::map<std::pair<std::string, bool>, std::optional<FontFile>> memo;
    auto key = std::make_pair(std::string(family), bold);
    if (auto it = memo.find(key); it != memo.end()) return it->second;

    std::optional<FontFile> result;
    if (FcInit()) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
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
            std::string wanted = Lower(family);
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
                if (Lower(reinterpret_cast<const char*>(fam)) == wanted) familyMatches = true;
            if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                result = FontFile{reinterpret_cast<const char*>(file), index, std::string(family),
                                  weight >= FC_WEIGHT_DEMIBOLD};
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    memo.emplace(key, result);
    return result;
}

}  // namespace Fonts

// ---------------------------------------------------------------------------------------------
// Chains and the run's language
// ---------------------------------------------------------------------------------------------
Font* FontChain::Get(Slot& s) {
    if (!s.tried) {
        s.tried = true;
        for (const std::string& family : s.families) {
            auto file = Fonts::Find(family, s.bold);
            if (!file && s.bold) file = Fonts::Find(family, false);  // no bold face: the regular one, drawn thicker
            if (!file) continue;
            s.font = LoadCached(*file);
            if (s.font) break;
        }
    }
    return s.font.get();
}

Font* FontChain::primary() {
    for (Slot& s : mSlots)
        if (Font* f = Get(s)) return f;
    return nullptr;
}

bool FontChain::boldFace() {
    Font* f = primary();
    return f && f->bold();
}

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
    if (!r.font) r = {primary(), 0};
    mCache.emplace(codepoint, r);
    return r;
}

namespace {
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
        std::vector<Entry> order;
        if (language == "ja")
            order = {{{"Noto Sans CJK JP"}, {"Noto Sans CJK JP"}}, {{"DejaVu Sans"}, {"DejaVu Sans"}}};
        else if (language == "zh")
            order = {{{"Noto Sans CJK SC"}, {"Noto Sans CJK SC"}}, {{"DejaVu Sans"}, {"DejaVu Sans"}}};
        else
            order = {{{"Quicksand Medium", "Quicksand"}, {"Quicksand"}},
                     {{"DejaVu Sans"}, {"DejaVu Sans"}},
                     {{"Noto Sans CJK JP"}, {"Noto Sans CJK JP"}}};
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

bool Available() { return Chain(false).primary() != nullptr; }

}  // namespace Fonts

}  // namespace engine
