/*
 * Decodes a PNG directly into a reduced picture, holding only two unpacked rows at a time.
 * DecodePngScaled reads the header and the chunks before the picture data, then chains three
 * objects: IdatBytes supplies compressed bytes, Inflater unpacks them, and RowSink restores each
 * row and adds its pixels to the sums of the small picture. Inflater drives the chain, pulling
 * from one side and pushing to the other until the sink is full. RowSink::Finish then turns the
 * sums into averages. Errors on the way are thrown as Failure and become the caller's message in
 * DecodePngScaled.
 */
#include "engine/render/PngScaled.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Wider rows are refused: two rows are held, up to 8 bytes a pixel.
constexpr uint32_t kMaxRowPixels = 1u << 20;

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The most significant byte comes first: 0, 0, 1, 0 reads as 256. The casts come before the shifts
// so that a high top byte does not land in the sign bit of an int.
uint32_t BigEndian(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Thrown from any depth of the decoding and caught in DecodePngScaled. The text is a string
// literal at each throw, so nobody has to free it.
struct Failure {
    const char* why;
};

// ---- The compressed bytes: the data of consecutive IDAT chunks, read through a buffer -------------

class IdatBytes {
public:
    IdatBytes(std::FILE* f, uint32_t firstLength) : mFile(f), mLeft(firstLength) {}

    // Returns an int so that the end of the data, -1, differs from the byte 255.
    int Next() {
        if (mPos == mEnd && !Fill()) return -1;
        return mBuffer[mPos++];
    }

private:
    bool Fill() {
        // A loop, not a single test, because an IDAT chunk may be empty and the next one may still
        // hold data.
        while (mLeft == 0) {
            if (mDone) return false;
            // The CRC of the chunk just read, then the next chunk: more data only if it is IDAT.
            unsigned char head[12];
            // Twelve bytes are the 4 of the old chunk's CRC, then 4 of length and 4 of type. Any
            // other type ends the data for good, since mDone stops further reads.
            if (std::fread(head, 1, 12, mFile) != 12 || std::memcmp(head + 8, "IDAT", 4) != 0) {
                mDone = true;
                return false;
            }
            mLeft = BigEndian(head + 4);
        }
        const size_t want = std::min<size_t>(mLeft, sizeof mBuffer);
        // A short read is still used and mLeft drops by what really arrived; only a read of
        // nothing ends the data.
        const size_t got = std::fread(mBuffer, 1, want, mFile);
        if (got == 0) {
            mDone = true;
            return false;
        }
        mLeft -= static_cast<uint32_t>(got);
        mPos = 0;
        mEnd = got;
        return true;
    }

    std::FILE* mFile;
    // Bytes of the current chunk that have not yet been read into the buffer.
    uint32_t mLeft;
    bool mDone = false;
    unsigned char mBuffer[65536];
    size_t mPos = 0, mEnd = 0;
};

// ---- Inflate (RFC 1950 / 1951), pulling bytes in and pushing bytes out ------------------------------

struct Huffman {
    // count[n] is how many codes are n bits long; symbol lists the symbols by code length, then by
    // value. That is enough for Decode, as the codes themselves follow from this order.
    std::array<uint16_t, 16> count{};
    std::array<uint16_t, 320> symbol{};
};

// Out needs two methods: Put, which takes one unpacked byte, and Full, which tells the inflater
// that it may stop early.
template <class Out>
class Inflater {
public:
    Inflater(IdatBytes& in, Out& out) : mIn(in), mOut(out) {}

    // Inflates until the stream ends or `out` says it has all it needs.
    void Run() {
        const int cmf = Byte(), flg = Byte();
        // The low four bits must name deflate, the two bytes read as one number must divide by 31,
        // and a preset dictionary is refused. The common pair 0x78 0x9c is 30876, which is 31
        // times 996.
        if ((cmf & 0x0f) != 8 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20)) throw Failure{"not a zlib stream"};
        int last = 0;
        while (!last && !mOut.Full()) {
            last = static_cast<int>(Bits(1));
            switch (Bits(2)) {
                case 0: Stored(); break;
                case 1: Codes(FixedLengths(), FixedDistances()); break;
                case 2: Dynamic(); break;
                default: throw Failure{"a bad block in the compressed data"};
            }
        }
    }

private:
    // Turns the end of the data into a Failure, so the callers can use the result without a check.
    int Byte() {
        const int b = mIn.Next();
        if (b < 0) throw Failure{"the compressed data is cut short"};
        return b;
    }
    // Takes bits from the low end and keeps the unused ones for the next call, never more than 7.
    // From the byte 10110101, asking for 3 gives 101, or 5, and leaves the five bits 10110. Asking
    // for 0 reads nothing and gives 0, which the length and distance tables rely on.
    uint32_t Bits(int need) {
        uint32_t val = mBitBuf;
        while (mBitCount < need) {
            val |= static_cast<uint32_t>(Byte()) << mBitCount;
            mBitCount += 8;
        }
        mBitBuf = val >> need;
        mBitCount -= need;
        return val & ((1u << need) - 1u);
    }
    void Put(unsigned char b) {
        // The window is a ring of the last 32768 bytes. The position may wrap round at 32 bits
        // without harm because that range is a multiple of the window size.
        mWindow[mWindowPos++ & 0x7fff] = b;
        ++mProduced;
        mOut.Put(b);
    }
    void Stored() {
        // A stored block starts on a whole byte. Bits never holds a full byte back, so only the
        // padding bits are dropped here.
        mBitBuf = 0;
        mBitCount = 0;
        const int len = Byte() | (Byte() << 8);
        const int nlen = Byte() | (Byte() << 8);
        // The second number must be the first with its 16 bits inverted: a length of 5 pairs with
        // 65530.
        if (len != (~nlen & 0xffff)) throw Failure{"a bad stored block"};
        for (int i = 0; i < len && !mOut.Full(); ++i) Put(static_cast<unsigned char>(Byte()));
    }
    // Reads one bit at a time, with first as the lowest code of the current length and index as
    // its place in symbol. With one 1-bit code and two 2-bit codes, the bit 1 is past the only
    // 1-bit code; first becomes 2 and index 1. A following 0 makes the code 2, which gives
    // symbol[1].
    int Decode(const Huffman& h) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= static_cast<int>(Bits(1));
            const int count = h.count[static_cast<size_t>(len)];
            if (code - count < first) return h.symbol[static_cast<size_t>(index + (code - first))];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        throw Failure{"a bad code in the compressed data"};
    }
    static void Build(Huffman& h, const uint8_t* lengths, int n) {
        h.count.fill(0);
        for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
        if (h.count[0] == n) return;  // no codes: any use of them fails in Decode
        // Counts the codes still free at each length. Three codes of 1 bit give 2 - 3 = -1, which
        // cannot exist. Codes left over are accepted, and Decode fails if the data uses one.
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= h.count[static_cast<size_t>(len)];
            if (left < 0) throw Failure{"an over-full code in the compressed data"};
        }
        // Finds where each length starts in symbol: one 1-bit and two 2-bit codes give starts 0
        // and 1. Filling in rising symbol order then keeps equal lengths sorted by value, as
        // Decode expects.
        std::array<uint16_t, 16> offs{};
        for (int len = 1; len < 15; ++len) offs[static_cast<size_t>(len + 1)] = offs[static_cast<size_t>(len)] + h.count[static_cast<size_t>(len)];
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0) h.symbol[offs[lengths[s]]++] = static_cast<uint16_t>(s);
    }
    // Both getters check the flag because they are called as arguments of one call, and C++ does
    // not say which runs first.
    const Huffman& FixedLengths() {
        if (!mFixedBuilt) BuildFixed();
        return mFixedLen;
    }
    const Huffman& FixedDistances() {
        if (!mFixedBuilt) BuildFixed();
        return mFixedDist;
    }
    void BuildFixed() {
        uint8_t lengths[288];
        for (int s = 0; s < 144; ++s) lengths[s] = 8;
        for (int s = 144; s < 256; ++s) lengths[s] = 9;
        for (int s = 256; s < 280; ++s) lengths[s] = 7;
        for (int s = 280; s < 288; ++s) lengths[s] = 8;
        Build(mFixedLen, lengths, 288);
        // Reuses the front of the array; passing 30 keeps the older entries out. Two of the 32
        // possible 5-bit codes stay unassigned and fail in Decode.
        for (int s = 0; s < 30; ++s) lengths[s] = 5;
        Build(mFixedDist, lengths, 30);
        mFixedBuilt = true;
    }
    void Dynamic() {
        // Lengths arrive in this order, and a block may leave out the end of the list. Those not
        // sent stay 0 from the initialiser, meaning unused.
        static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        const int nlen = static_cast<int>(Bits(5)) + 257, ndist = static_cast<int>(Bits(5)) + 1, ncode = static_cast<int>(Bits(4)) + 4;
        // These limits also keep the total at 316 or less, within the 320 entries below.
        if (nlen > 286 || ndist > 30) throw Failure{"a bad dynamic block"};
        uint8_t lengths[320] = {};
        for (int i = 0; i < ncode; ++i) lengths[kOrder[i]] = static_cast<uint8_t>(Bits(3));
        Huffman codes;
        Build(codes, lengths, 19);
        std::memset(lengths, 0, sizeof lengths);
        // Literal and distance lengths form one continuous list, so a repeat may run across the
        // border between them. They are split only when the two tables are built.
        for (int i = 0; i < nlen + ndist;) {
            const int symbol = Decode(codes);
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            int len = 0, repeat = 0;
            if (symbol == 16) {
                // Symbol 16 repeats the previous length, so it cannot come first.
                if (i == 0) throw Failure{"a bad dynamic block"};
                len = lengths[i - 1];
                repeat = 3 + static_cast<int>(Bits(2));
            } else if (symbol == 17) {
                repeat = 3 + static_cast<int>(Bits(3));
            } else {
                repeat = 11 + static_cast<int>(Bits(7));
            }
            // Tested before writing, so that a repeat cannot run past the list. With 316 lengths
            // in all, 11 more at position 310 is refused.
            if (i + repeat > nlen + ndist) throw Failure{"a bad dynamic block"};
            while (repeat--) lengths[i++] = static_cast<uint8_t>(len);
        }
        // Symbol 256 ends a block; without a code for it the block could not end properly.
        if (lengths[256] == 0) throw Failure{"a bad dynamic block"};
        Huffman lencode, distcode;
        Build(lencode, lengths, nlen);
        Build(distcode, lengths + nlen, ndist);
        Codes(lencode, distcode);
    }
    void Codes(const Huffman& lencode, const Huffman& distcode) {
        // Base values and extra bits for lengths, then the same for distances. Length symbol 265
        // has index 8: base 11 plus one extra bit, so 11 or 12.
        static constexpr uint16_t kLenBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                                  35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr uint16_t kDistBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                                   193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        while (!mOut.Full()) {
            int symbol = Decode(lencode);
            if (symbol < 256) {
                Put(static_cast<unsigned char>(symbol));
                continue;
            }
            if (symbol == 256) return;
            symbol -= 257;
            // The fixed table has codes for symbols 286 and 287, but they stand for no length and
            // would index past the tables.
            if (symbol >= 29) throw Failure{"a bad length in the compressed data"};
            const int len = kLenBase[symbol] + static_cast<int>(Bits(kLenExtra[symbol]));
            const int ds = Decode(distcode);
            if (ds >= 30) throw Failure{"a bad distance in the compressed data"};
            const uint32_t dist = kDistBase[ds] + Bits(kDistExtra[ds]);
            // Stops a copy from window bytes that no output has filled yet.
            if (dist > mProduced) throw Failure{"a distance back past the start of the data"};
            // Copies byte by byte because the source may overlap what is being written: distance 1
            // with length 5 repeats the last byte five times. At the greatest distance, 32768, the
            // source is the very slot about to be overwritten, and it is read first.
            for (int i = 0; i < len && !mOut.Full(); ++i) Put(mWindow[(mWindowPos - dist) & 0x7fff]);
        }
    }

    IdatBytes& mIn;
    Out& mOut;
    uint32_t mBitBuf = 0;
    int mBitCount = 0;
    std::array<unsigned char, 32768> mWindow{};
    uint32_t mWindowPos = 0;
    uint64_t mProduced = 0;
    Huffman mFixedLen, mFixedDist;
    bool mFixedBuilt = false;
};

// ---- Rows: unfiltered one by one and added into the boxes of the small picture ------------------

struct Header {
    uint32_t width = 0, height = 0;
    int depth = 8, colour = 0, interlace = 0;
    int channels = 1;
    std::array<glm::u8vec4, 256> palette{};
    int paletteSize = 0;
    bool keyed = false;  // tRNS for grey or RGB: one colour that is see-through
    // Kept as raw samples at the picture's own depth, since Pixel compares them before scaling.
    // Two 16-bit colours that differ only in their low bytes thus stay apart.
    std::array<uint16_t, 3> key{};
};

// Collects bytes into rows and rows into box sums. It keeps a reference to the header, which must
// outlive it and stay unchanged while rows come in.
class RowSink {
public:
    RowSink(const Header& h, int outW, int outH) : mH(h), mOutW(outW), mOutH(outH), mSums(static_cast<size_t>(outW) * outH * 5, 0) {
        // The filters look back by whole bytes, at least one. 1-bit grey works out as 0 and
        // becomes 1; 16-bit RGB gives 6.
        mBytesPerPixel = std::max(1, h.channels * h.depth / 8);
        // Sizes the row buffers, which Put needs before its first byte.
        NextPass(0);
    }

    // NextPass leaves mPass at 7 after an interlaced picture and at 1 after a plain one.
    bool Full() const { return mPass >= 7 || (!mH.interlace && mPass >= 1); }

    void Put(unsigned char b) {
        // Output beyond the last row is ignored.
        if (Full()) return;
        mCur[mFill++] = b;
        if (mFill == mCur.size()) EndRow();
    }

    void Finish(Bitmap& out) const {
        out.width = mOutW;
        out.height = mOutH;
        out.rgba.assign(static_cast<size_t>(mOutW) * mOutH * 4, 0);
        for (int y = 0; y < mOutH; ++y)
            for (int x = 0; x < mOutW; ++x) {
                const uint64_t* s = &mSums[(static_cast<size_t>(y) * mOutW + x) * 5];
                // Rows are written bottom first: with three rows, the top one of the PNG lands in
                // row 2 of the bitmap.
                uint8_t* o = out.rgba.data() + (static_cast<size_t>(mOutH - 1 - y) * mOutW + x) * 4;
                for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>(s[4] ? s[c] / s[4] : 0);
            }
    }

private:
    // First column and row of each of the seven interlace passes, then the steps between their
    // pixels, both as x, y. Together the passes visit each pixel once.
    static constexpr int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static constexpr int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};

    void NextPass(int pass) {
        for (mPass = pass; mPass < (mH.interlace ? 7 : 1); ++mPass) {
            mX0 = mH.interlace ? kStart[mPass][0] : 0;
            mY0 = mH.interlace ? kStart[mPass][1] : 0;
            mDx = mH.interlace ? kStep[mPass][0] : 1;
            mDy = mH.interlace ? kStep[mPass][1] : 1;
            // Rounds up so that a partly covered step counts. In the second pass, which starts at
            // column 4 with step 8, a width of 5 gives one pixel and a width of 4 gives none.
            mPassW = (mH.width > static_cast<uint32_t>(mX0)) ? (mH.width - mX0 + mDx - 1) / mDx : 0;
            mPassH = (mH.height > static_cast<uint32_t>(mY0)) ? (mH.height - mY0 + mDy - 1) / mDy : 0;
            if (mPassW == 0 || mPassH == 0) continue;  // an empty pass has no rows at all
            // One filter byte plus the pixels rounded up to whole bytes: 10 pixels of 1 bit take 1
            // + 2 bytes.
            const size_t rowBytes = 1 + (static_cast<size_t>(mPassW) * mH.channels * mH.depth + 7) / 8;
            mCur.assign(rowBytes, 0);
            mPrev.assign(rowBytes, 0);
            mFill = 0;
            mRow = 0;
            return;
        }
    }

    void EndRow() {
        // Must come before the pixels are read and before the swap, because the next row is
        // restored from this one.
        Unfilter();
        const uint32_t y = mY0 + mRow * static_cast<uint32_t>(mDy);
        // Maps a source row to its box: row 999 of 1000 falls in box 255 of 256. The 64-bit
        // product cannot overflow. Interlaced rows go to their boxes in whatever order they
        // arrive, so the full picture is never needed.
        const size_t by = static_cast<size_t>(static_cast<uint64_t>(y) * mOutH / mH.height);
        for (uint32_t px = 0; px < mPassW; ++px) {
            const uint32_t x = mX0 + px * static_cast<uint32_t>(mDx);
            const size_t bx = static_cast<size_t>(static_cast<uint64_t>(x) * mOutW / mH.width);
            const glm::u8vec4 c = Pixel(mCur.data() + 1, px);
            uint64_t* s = &mSums[(by * mOutW + bx) * 5];
            s[0] += c.r, s[1] += c.g, s[2] += c.b, s[3] += c.a, s[4] += 1;
        }
        // The finished row becomes the previous one without a copy. The old bytes left in mCur are
        // all overwritten before the next EndRow.
        std::swap(mCur, mPrev);
        mFill = 0;
        if (++mRow == mPassH) NextPass(mPass + 1);
    }

    void Unfilter() {
        const int type = mCur[0];
        unsigned char* row = mCur.data() + 1;
        const unsigned char* up = mPrev.data() + 1;
        const size_t n = mCur.size() - 1, bpp = static_cast<size_t>(mBytesPerPixel);
        for (size_t i = 0; i < n; ++i) {
            // a is the byte one pixel to the left, already restored because the row is worked in
            // place from the left. b is the byte above and c the one above a. Neighbours outside
            // the pass count as 0.
            const int a = i >= bpp ? row[i - bpp] : 0, b = mRow > 0 ? up[i] : 0, c = i >= bpp && mRow > 0 ? up[i - bpp] : 0;
            int add = 0;
            switch (type) {
                case 0: break;
                case 1: add = a; break;
                case 2: add = b; break;
                case 3: add = (a + b) / 2; break;
                case 4: {
                    // Picks the neighbour closest to a + b - c, preferring a and then b on a tie.
                    // With a 10, b 20 and c 12 the estimate is 18, so b is chosen.
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: throw Failure{"a row with an unknown filter"};
            }
            // The sum wraps at 256 as the filters require: 250 plus 10 gives 4.
            row[i] = static_cast<unsigned char>(row[i] + add);
        }
    }

    // Sample `s` (0-based, in samples along the row) at the picture's depth: its value and its
    // top 8 bits.
    uint16_t Sample(const unsigned char* row, size_t s) const {
        switch (mH.depth) {
            case 16: return static_cast<uint16_t>((row[s * 2] << 8) | row[s * 2 + 1]);
            case 8: return row[s];
            default: {
                const size_t bit = s * static_cast<size_t>(mH.depth);
                // Small samples are packed from the high end of each byte. At 2 bits, sample 1
                // starts at bit 2, so the shift is 4.
                const int shift = 8 - mH.depth - static_cast<int>(bit % 8);
                return static_cast<uint16_t>((row[bit / 8] >> shift) & ((1 << mH.depth) - 1));
            }
        }
    }
    uint8_t Scaled(uint16_t v) const {
        switch (mH.depth) {
            case 16: return static_cast<uint8_t>(v >> 8);
            case 8: return static_cast<uint8_t>(v);
            // Stretches small samples over the full range: 2-bit values 0 to 3 become 0, 85, 170
            // and 255.
            default: return static_cast<uint8_t>(v * 255 / ((1 << mH.depth) - 1));
        }
    }

    glm::u8vec4 Pixel(const unsigned char* row, uint32_t px) const {
        const size_t s = static_cast<size_t>(px) * mH.channels;
        switch (mH.colour) {
            case 0: {
                const uint16_t g = Sample(row, s);
                const uint8_t v = Scaled(g);
                return {v, v, v, static_cast<uint8_t>(mH.keyed && g == mH.key[0] ? 0 : 255)};
            }
            case 2: {
                const uint16_t r = Sample(row, s), g = Sample(row, s + 1), b = Sample(row, s + 2);
                const bool clear = mH.keyed && r == mH.key[0] && g == mH.key[1] && b == mH.key[2];
                return {Scaled(r), Scaled(g), Scaled(b), static_cast<uint8_t>(clear ? 0 : 255)};
            }
            case 3: {
                const uint16_t i = Sample(row, s);
                // The index is used unscaled, and one past the end of the palette gives opaque
                // black instead of failing.
                return i < mH.paletteSize ? mH.palette[i] : glm::u8vec4(0, 0, 0, 255);
            }
            case 4: {
                const uint8_t v = Scaled(Sample(row, s));
                return {v, v, v, Scaled(Sample(row, s + 1))};
            }
            // Colour type 6, RGB with alpha, since ReadHeader lets through only 0, 2, 3, 4 and 6.
            default:
                return {Scaled(Sample(row, s)), Scaled(Sample(row, s + 1)), Scaled(Sample(row, s + 2)), Scaled(Sample(row, s + 3))};
        }
    }

    const Header& mH;
    int mOutW, mOutH;
    std::vector<uint64_t> mSums;  // r, g, b, a and the count of each box
    int mBytesPerPixel = 1;
    int mPass = 0, mX0 = 0, mY0 = 0, mDx = 1, mDy = 1;
    uint32_t mPassW = 0, mPassH = 0, mRow = 0;
    std::vector<unsigned char> mCur, mPrev;
    size_t mFill = 0;
};

// Reads the signature and IHDR; false when this is no PNG or the header makes no sense.
bool ReadHeader(std::FILE* f, Header& h, std::string& why) {
    // The 8 signature bytes and the whole IHDR chunk: length, type, 13 bytes of data and CRC.
    // After a successful read the file stands at the next chunk.
    unsigned char head[33];
    if (std::fread(head, 1, sizeof head, f) != sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
        BigEndian(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        why = "not a PNG picture";
        return false;
    }
    h.width = BigEndian(head + 16);
    h.height = BigEndian(head + 20);
    h.depth = head[24];
    h.colour = head[25];
    h.interlace = head[28];
    // Indexed by colour type. Types 1 and 5 do not exist, and depthFits refuses them, like
    // anything above 6, before the table is used.
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const bool depthFits = (h.colour == 0 && (h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16)) ||
                           (h.colour == 3 && (h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8)) ||
                           ((h.colour == 2 || h.colour == 4 || h.colour == 6) && (h.depth == 8 || h.depth == 16));
    // The upper limit on both sides lets PngSize and DecodePngScaled convert them to int without
    // loss.
    if (h.width == 0 || h.height == 0 || h.width > 0x7fffffffu || h.height > 0x7fffffffu || !depthFits || head[26] != 0 ||
        head[27] != 0 || h.interlace > 1) {
        why = "a PNG header that makes no sense";
        return false;
    }
    h.channels = kChannels[h.colour];
    return true;
}

}  // namespace

// Puts the file back where it was, so the same handle can be decoded afterwards. On failure width
// and height are left as they were.
bool PngSize(std::FILE* file, int& width, int& height) {
    Header h;
    std::string why;
    const long at = std::ftell(file);
    const bool ok = ReadHeader(file, h, why);
    std::fseek(file, at, SEEK_SET);
    if (!ok) return false;
    width = static_cast<int>(h.width);
    height = static_cast<int>(h.height);
    return true;
}

// Reads from the current position of the file and does not close it. A maxSide of 0 or less keeps
// the full size. On failure out is empty and why holds the reason.
bool DecodePngScaled(std::FILE* file, int maxSide, int64_t maxPixels, Bitmap& out, std::string& why) {
    out = Bitmap{};
    Header h;
    if (!ReadHeader(file, h, why)) return false;
    if (static_cast<int64_t>(h.width) * h.height > maxPixels || h.width > kMaxRowPixels) {
        why = "a picture of " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels, larger than allowed";
        return false;
    }
    const uint32_t longSide = std::max(h.width, h.height);
    // Only ever shrinks. 4000 x 1000 with maxSide 512 gives 0.128 and so 512 x 128. A very thin
    // picture, such as 4000 x 2, would round to a height of 0 and is held at 1.
    const double scale = maxSide > 0 && longSide > static_cast<uint32_t>(maxSide) ? static_cast<double>(maxSide) / longSide : 1.0;
    const int outW = std::max(1, static_cast<int>(std::lround(h.width * scale)));
    const int outH = std::max(1, static_cast<int>(std::lround(h.height * scale)));
    try {
        // The chunks before the picture data: the palette and the transparency are kept.
        for (;;) {
            unsigned char head[8];
            if (std::fread(head, 1, 8, file) != 8) throw Failure{"no picture data"};
            const uint32_t length = BigEndian(head);
            if (length > 0x7fffffffu) throw Failure{"a chunk that makes no sense"};
            if (std::memcmp(head + 4, "IDAT", 4) == 0) {
                if (h.colour == 3 && h.paletteSize == 0) throw Failure{"a palette picture without its palette"};
                // The three objects refer to each other and to h, and live only for this block.
                // The read buffer and the window put about 100 KB on the stack.
                IdatBytes bytes(file, length);
                RowSink sink(h, outW, outH);
                Inflater<RowSink> inflater(bytes, sink);
                inflater.Run();
                // Run also returns when the compressed stream ends, so only the sink can tell
                // whether all rows came.
                if (!sink.Full()) throw Failure{"the picture data ends before its last row"};
                sink.Finish(out);
                return true;
            }
            if (std::memcmp(head + 4, "IEND", 4) == 0) throw Failure{"no picture data"};
            std::vector<unsigned char> data;
            const bool wanted = std::memcmp(head + 4, "PLTE", 4) == 0 || std::memcmp(head + 4, "tRNS", 4) == 0;
            // A palette needs at most 768 bytes and its transparency 256. A longer chunk is
            // skipped like an unknown one, which leaves data empty for the tests below.
            if (wanted && length <= 1024) {
                data.resize(length);
                if (std::fread(data.data(), 1, length, file) != length) throw Failure{"a chunk cut short"};
                // Steps over the CRC so that the loop starts at the next chunk; the other branch
                // skips data and CRC together.
                std::fseek(file, 4, SEEK_CUR);
            } else if (std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0) {
                throw Failure{"a chunk cut short"};
            }
            if (std::memcmp(head + 4, "PLTE", 4) == 0 && !data.empty()) {
                h.paletteSize = static_cast<int>(std::min<size_t>(256, data.size() / 3));
                for (int i = 0; i < h.paletteSize; ++i)
                    h.palette[static_cast<size_t>(i)] = {data[i * 3], data[i * 3 + 1], data[i * 3 + 2], 255};
            } else if (std::memcmp(head + 4, "tRNS", 4) == 0 && !data.empty()) {
                if (h.colour == 3) {
                    // Changes only the alpha of entries already read. Entries beyond the end of
                    // the list stay opaque, as PLTE set them.
                    for (size_t i = 0; i < data.size() && i < 256; ++i) h.palette[i].a = data[i];
                } else if (h.colour == 0 && data.size() >= 2) {
                    h.keyed = true;
                    // The key takes two bytes per sample whatever the depth: 0 and 200 mean the
                    // 8-bit value 200.
                    h.key[0] = static_cast<uint16_t>((data[0] << 8) | data[1]);
                } else if (h.colour == 2 && data.size() >= 6) {
                    h.keyed = true;
                    for (size_t c = 0; c < 3; ++c) h.key[c] = static_cast<uint16_t>((data[c * 2] << 8) | data[c * 2 + 1]);
                }
            }
        }
    } catch (const Failure& f) {
        why = f.why;
        // Drops anything already written, so the caller never sees a partial picture. Other
        // exceptions, such as running out of memory, pass through to the caller.
        out = Bitmap{};
        return false;
    }
}

}  // namespace engine
