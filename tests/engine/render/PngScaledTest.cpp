// The streaming PNG reader behind snapshot thumbnails: at full size it gives exactly the pixels
// stb_image decodes from the same file, for every colour type, bit depth, palette, transparency
// and interlacing; scaled down it averages boxes; damaged, cut or over-large files are refused.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/PngScaled.h"

namespace fs = std::filesystem;

// In stb_image_write's implementation (the library exports it; its header declares it only there).
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes, int x, int y, int n, int* out_len);

namespace {

// Puts the most significant byte first, the order PNG uses for lengths, sizes and checksums. Each
// cast keeps only the low 8 bits, so 300 becomes the bytes 0, 0, 1, 44.
std::string Be(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// The CRC-32 that closes each PNG chunk, worked out bit by bit, low bit first. `0u - (c & 1u)` is
// all ones when the low bit is set and zero otherwise, so the polynomial is mixed in without a
// branch.
uint32_t Crc(const std::string& bytes) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}
// The length counts the data alone, while the CRC covers the type and the data but not the length.
std::string Chunk(const std::string& type, const std::string& data) { return Be(static_cast<uint32_t>(data.size())) + type + data + Be(Crc(type + data)); }

// A zlib stream of stored (uncompressed) blocks.
std::string Stored(const std::string& raw) {
    std::string z("\x78\x01", 2);
    size_t at = 0;
    // The body runs before the test, so empty input still gets one final block of length zero.
    do {
        // A stored block holds its length in 16 bits, hence at most 65535 bytes per block.
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xff), z += static_cast<char>(n >> 8);
        // The length is repeated with its bits inverted; an inflater compares the two before
        // copying the block.
        z += static_cast<char>(~n & 0xff), z += static_cast<char>((~n >> 8) & 0xff);
        z += raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    // Adler-32 over the uncompressed bytes, which ends a zlib stream. Reducing at every step keeps
    // both sums within 16 bits, so they can be packed into one word below.
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    return z + Be((b << 16) | a);
}

// `colour` is PNG's colour type: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. `channels`
// must agree with it (1, 3, 1, 2, 4), as HandMade writes that many samples per pixel without
// checking.
struct Format {
    int depth, colour, channels;
    bool interlace;
    bool palette = false, transparency = false;
};

// A PNG built by hand (every row with filter "none", the data stored): sample s of pixel (x, y)
// is a pattern of x, y and s within the depth.
std::string HandMade(int w, int h, const Format& f) {
    const int maxValue = (1 << f.depth) - 1;
    // The remainder keeps samples within the depth, and so palette indices within the palette. At
    // depth 2, pixel (2, 1) gives (14 + 13 + 0 + 2) % 4 = 1.
    auto sample = [&](int x, int y, int s) { return (x * 7 + y * 13 + s * 5 + x * y) % (maxValue + 1); };
    // First column and row of each of the seven interlacing passes; `step` holds their strides. A
    // 3 x 2 picture gets (0, 0) from pass 0, (2, 0) from pass 3, (1, 0) from pass 5 and the whole
    // second row from pass 6.
    static const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::string raw;
    for (int pass = 0; pass < (f.interlace ? 7 : 1); ++pass) {
        const int x0 = f.interlace ? start[pass][0] : 0, y0 = f.interlace ? start[pass][1] : 0;
        const int dx = f.interlace ? step[pass][0] : 1, dy = f.interlace ? step[pass][1] : 1;
        for (int y = y0; y < h; y += dy) {
            // A pass without columns has no rows at all, not even filter bytes. Without this, the
            // 1 x 1 picture would carry three stray bytes, from passes 1, 3 and 5.
            if (x0 >= w) break;
            raw += '\0';
            std::string bits;
            uint32_t acc = 0;
            int filled = 0;
            for (int x = x0; x < w; x += dx)
                for (int s = 0; s < f.channels; ++s) {
                    const int v = sample(x, y, s);
                    if (f.depth == 16) {
                        bits += static_cast<char>(v >> 8), bits += static_cast<char>(v);
                    } else {
                        // Earlier samples end up in the higher bits. Depths 1, 2, 4 and 8 divide
                        // 8, so `filled` reaches exactly 8 and no sample straddles two bytes.
                        acc = (acc << f.depth) | static_cast<uint32_t>(v);
                        filled += f.depth;
                        if (filled == 8) bits += static_cast<char>(acc), acc = 0, filled = 0;
                    }
                }
            // Rows end on a whole byte, with the leftover bits at the top. A 17-pixel row at 1 bit
            // leaves one bit, shifted up by 7.
            if (filled) bits += static_cast<char>(acc << (8 - filled));
            raw += bits;
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", Be(static_cast<uint32_t>(w)) + Be(static_cast<uint32_t>(h)) + static_cast<char>(f.depth) +
                             static_cast<char>(f.colour) + std::string(2, '\0') + static_cast<char>(f.interlace ? 1 : 0));
    if (f.palette) {
        std::string plte, trns;
        for (int i = 0; i <= maxValue; ++i) {
            // One entry for each possible index. With 16 entries the red value wraps (15 * 37 =
            // 555 is stored as 43), while green and alpha stay within 0 to 255.
            plte += static_cast<char>(i * 37), plte += static_cast<char>(255 - i * 11), plte += static_cast<char>(i * 5);
            trns += static_cast<char>(255 - i * 16);
        }
        png += Chunk("PLTE", plte);
        if (f.transparency) png += Chunk("tRNS", trns);
    } else if (f.transparency) {
        // The see-through shade takes two bytes per channel whatever the depth. In the 20 x 6 grey
        // case, pixel (19, 4) is 261 % 256 = 5 and so matches.
        png += Chunk("tRNS", f.colour == 0 ? std::string("\0\x05", 2) : std::string("\0\x05\0\x0c\0\x13", 6));
    }
    // The data split over two IDAT chunks, as writers often do.
    const std::string z = Stored(raw);
    png += Chunk("IDAT", z.substr(0, z.size() / 2)) + Chunk("IDAT", z.substr(z.size() / 2)) + Chunk("IEND", "");
    return png;
}

// Calls `value` row by row, then by column and channel; a generator that draws random numbers
// depends on that order.
std::string Written(int w, int h, int channels, const std::function<int(int, int, int)>& value) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) px[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<unsigned char>(value(x, y, c));
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(px.data(), w * channels, w, h, channels, &len);
    std::string out(reinterpret_cast<char*>(png), static_cast<size_t>(len));
    std::free(png);
    return out;
}

struct Decoded {
    bool ok = false;
    engine::Bitmap bitmap;
    std::string why;
};
Decoded Decode(const std::string& bytes, int maxSide, int64_t maxPixels = int64_t{1} << 40) {
    const fs::path file = fs::temp_directory_path() / ("nailsalon-png-" + std::to_string(::getpid()) + ".png");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading.
    std::ofstream(file, std::ios::binary) << bytes;
    Decoded d;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    d.ok = engine::DecodePngScaled(f, maxSide, maxPixels, d.bitmap, d.why);
    std::fclose(f);
    fs::remove(file);
    return d;
}

// stb_image's decode of the same bytes, as RGBA top row first.
std::vector<unsigned char> Reference(const std::string& bytes, int& w, int& h) {
    int n = 0;
    unsigned char* p = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    EXPECT_NE(p, nullptr) << stbi_failure_reason();
    std::vector<unsigned char> out(p, p + static_cast<size_t>(w) * h * 4);
    stbi_image_free(p);
    return out;
}

void ExpectSameAsReference(const std::string& bytes) {
    int w = 0, h = 0;
    const std::vector<unsigned char> ref = Reference(bytes, w, h);
    // The longer side as the limit means no scaling, so pixels can be compared one to one.
    const Decoded d = Decode(bytes, std::max(w, h));
    ASSERT_TRUE(d.ok) << d.why;
    ASSERT_EQ(d.bitmap.width, w);
    ASSERT_EQ(d.bitmap.height, h);
    // Mismatches are counted so that a bad decode gives one failure, not one per byte. The
    // reference runs top row first and the bitmap bottom row first, hence `h - 1 - y`.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                wrong += d.bitmap.rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + c] != ref[(static_cast<size_t>(y) * w + x) * 4 + c];
    EXPECT_EQ(wrong, 0);
}

}  // namespace

TEST(PngScaled, AtFullSizeEveryKindOfPngGivesThePixelsStbImageDecodes) {
    // A fixed seed gives the same noise on every run.
    std::mt19937 rng(7);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"noise, RGBA, compressed with every filter", Written(37, 23, 4, [&](int, int, int) { return static_cast<int>(rng() % 256); })},
        {"gradient, RGB (long matches)", Written(64, 64, 3, [](int x, int y, int c) { return (x * 3 + y * (c + 1)) % 256; })},
        {"grey", Written(31, 17, 1, [](int x, int y, int) { return (x * y) % 256; })},
        {"grey and alpha", Written(9, 40, 2, [](int x, int y, int c) { return c ? y * 6 : x * 20; })},
        {"palette, 4 bits, see-through, interlaced", HandMade(13, 7, {4, 3, 1, true, true, true})},
        {"palette, 1 bit", HandMade(17, 5, {1, 3, 1, false, true, false})},
        {"grey, 2 bits, interlaced", HandMade(9, 9, {2, 0, 1, true})},
        {"grey, 8 bits, one see-through shade", HandMade(20, 6, {8, 0, 1, false, false, true})},
        {"RGB, 16 bits, one see-through colour", HandMade(11, 4, {16, 2, 3, false, false, true})},
        {"RGBA, 16 bits, interlaced", HandMade(10, 10, {16, 6, 4, true})},
        {"RGB, interlaced, one pixel", HandMade(1, 1, {8, 2, 3, true})},
        {"grey and alpha, interlaced, three by two", HandMade(3, 2, {8, 4, 2, true})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed ASSERT inside the helper leaves only the helper, so the remaining cases still
        // run.
        ExpectSameAsReference(c.bytes);
    }
}

TEST(PngScaled, ScaledDownEachPixelIsTheAverageOfItsBox) {
    // 400 x 200 pixels, red and blue in turn: every 2 x 2 box of the 200-wide copy averages them.
    const std::string checker = Written(400, 200, 3, [](int x, int y, int c) {
        // Any 2 x 2 box holds two red and two blue pixels, so red and blue each average (200 + 200
        // + 0 + 0) / 4 = 100 and green stays 0.
        const bool red = (x + y) % 2 == 0;
        return (c == 0 && red) || (c == 2 && !red) ? 200 : 0;
    });
    const Decoded d = Decode(checker, 200);
    ASSERT_TRUE(d.ok) << d.why;
    EXPECT_EQ(d.bitmap.width, 200);
    EXPECT_EQ(d.bitmap.height, 100);
    for (size_t i = 0; i < d.bitmap.rgba.size(); i += 4) {
        ASSERT_EQ(d.bitmap.rgba[i], 100) << i;
        ASSERT_EQ(d.bitmap.rgba[i + 1], 0);
        ASSERT_EQ(d.bitmap.rgba[i + 2], 100);
        ASSERT_EQ(d.bitmap.rgba[i + 3], 255);
    }
    // The top of a picture is the top of its copy (rows come out bottom first).
    const std::string halves = Written(50, 100, 1, [](int, int y, int) { return y < 50 ? 250 : 10; });
    // Shrinking 100 rows to 10 makes boxes 10 rows tall. The edge at row 50 falls between two
    // boxes, so both shades must come out unmixed.
    const Decoded t = Decode(halves, 10);
    ASSERT_TRUE(t.ok) << t.why;
    EXPECT_EQ(t.bitmap.Pixel(0, t.bitmap.height - 1).r, 250);
    EXPECT_EQ(t.bitmap.Pixel(0, 0).r, 10);
}

TEST(PngScaled, DamagedCutOrOverLargeFilesAreRefused) {
    const std::string good = Written(30, 30, 3, [](int x, int y, int c) { return x * y * (c + 1) % 256; });
    std::string badFilter = HandMade(4, 4, {8, 0, 1, false});
    const size_t idat = badFilter.find("IDAT") + 4 + 2 + 5;  // past the zlib and stored-block headers
    // The chunk's CRC and the zlib checksum keep their old values, yet the expected message is the
    // one about the filter.
    badFilter[idat] = 9;                                    // the first row's filter byte
    std::string bomb("\x89PNG\r\n\x1a\n", 8);
    bomb += Chunk("IHDR", Be(16000) + Be(16000) + std::string("\x08\x02\0\0\0", 5));
    // A row is one filter byte plus 16000 * 3 colour bytes, 48001 in all, so this is exactly three
    // rows.
    bomb += Chunk("IDAT", Stored(std::string(48001 * 3, '\0'))) + Chunk("IEND", "");
    struct Case {
        const char* name;
        std::string bytes;
        int64_t maxPixels;
        const char* why;
    };
    // The 30 x 30 picture has 900 pixels, one more than the 899 allowed. The bomb's 256 million
    // stay below its limit of 2^40, so it must fail for lack of data, not for its size.
    const Case cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), int64_t{1} << 40, "cut short"},
        {"not a PNG", "GIF89a......................................", int64_t{1} << 40, "not a PNG"},
        {"a row with an unknown filter", badFilter, int64_t{1} << 40, "unknown filter"},
        {"more pixels than allowed", good, 899, "larger than allowed"},
        // Decoded row by row, a 16000 x 16000 claim with three rows of data costs three rows.
        {"a bomb whose data ends early", bomb, int64_t{1} << 40, "ends before its last row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.bytes, 200, c.maxPixels);
        EXPECT_FALSE(d.ok);
        EXPECT_NE(d.why.find(c.why), std::string::npos) << d.why;
        // A refused file must leave no partly filled picture behind, even when some rows were read
        // before the error.
        EXPECT_TRUE(d.bitmap.empty());
    }
}
