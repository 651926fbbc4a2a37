// Little-endian numbers into and out of byte buffers, for files the engine writes and reads back
// (the start-up cache). Reading never runs past the end: once a read would, `ok` turns false and
// every later read gives zeros.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::bytes {

inline void PutUint(std::vector<uint8_t>& out, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutRaw(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

struct Reader {
    const std::vector<uint8_t>& in;
    size_t at = 0;
    bool ok = true;

    size_t Left() const { return in.size() - at; }
    uint64_t Uint(int width) {
        if (!ok || Left() < static_cast<size_t>(width)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(in[at + i]) << (8 * i);
        at += static_cast<size_t>(width);
        return v;
    }
    uint32_t U32() { return static_cast<uint32_t>(Uint(4)); }
    bool Raw(void* data, size_t size) {
        if (!ok || Left() < size) return ok = false;
        std::memcpy(data, in.data() + at, size);
        at += size;
        return true;
    }
};

}  // namespace engine::bytes
