// A small file that claims to be a huge picture: a PNG whose header gives `width` x `height`
// pixels, followed by only a little compressed data. What a hostile or damaged snapshot folder
// can hold; a reader that trusts the header would ask for width x height x 4 bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace pngbomb {

inline uint32_t Crc(const std::string& bytes) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline std::string Chunk(const std::string& type, const std::string& data) {
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    return be(static_cast<uint32_t>(data.size())) + type + data + be(Crc(type + data));
}

inline void Write(const std::filesystem::path& file, uint32_t width, uint32_t height) {
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    std::string ihdr = be(width) + be(height) + std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    // A zlib stream of a few stored zero bytes: far less than the rows the header promises.
    std::string idat("\x78\x01\x01\x08\x00\xf7\xff\0\0\0\0\0\0\0\0\0\x08\x00\x01", 19);
    std::ofstream out(file, std::ios::binary);
    out << std::string("\x89PNG\r\n\x1a\n", 8) << Chunk("IHDR", ihdr) << Chunk("IDAT", idat) << Chunk("IEND", "");
}

}  // namespace pngbomb
