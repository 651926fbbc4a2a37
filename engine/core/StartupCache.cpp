/*
 * Keeps blocks of bytes on disk between runs, one file per key, and hands one back only when
 * everything recorded with it matches. Store builds header and payload in one buffer, writes them
 * to a temporary file and renames it; Load reads the fields back in the same order, so a change of
 * layout has to be made in both. Both depend on the shared folder and the program id and give up
 * at once when either is empty.
 */
#include "engine/core/StartupCache.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Bytes.h"
#include "engine/core/Log.h"

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#include <unistd.h>
#endif

namespace engine::StartupCache {

namespace {

std::filesystem::path gFolder;

// File layout: magic (8 bytes), then little-endian u32 lengths with their bytes for the program
// id and the key, u64 payload length, u64 FNV-1a checksum of the payload, the payload.
constexpr char kMagic[8] = {'N', 'S', 'C', 'A', 'C', 'H', 'E', '1'};

uint64_t Checksum(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// The Reader of engine/core/Bytes.h, with text fields.
struct Reader : engine::bytes::Reader {
    // Takes the next bytes as a view into the buffer, without copying. A length beyond what is
    // left clears ok, and from then on each call returns an empty view, so a caller can read
    // several fields and test ok once at the end.
    std::string_view Text(uint64_t length) {
        if (!ok || length > Left()) {
            ok = false;
            return {};
        }
        std::string_view v(reinterpret_cast<const char*>(in.data() + at), static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        return v;
    }
};

// A key as a file name: letters, digits, '-' and '_' kept, everything else '_'.
std::string FileName(std::string_view key) {
    std::string name;
    for (char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        // Different keys can end up with one name: "a/b" and "a_b" both give "a_b.bin". They then
        // overwrite each other's file, and the key stored inside lets Load tell whose entry it is.
        name += plain ? c : '_';
    }
    if (name.empty()) name = "_";
    return name + ".bin";
}

// Walks the ELF notes of the running program in memory and returns its GNU build id in hex. The
// result stays empty when there is no such note or the platform is not Linux.
std::string ReadProgramId() {
    std::string id;
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            // The first object is the program itself.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // Addresses in the program header are relative to where the object was loaded, so
                // the load address is added.
                const auto* p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
                size_t left = ph.p_memsz;
                while (left >= sizeof(ElfW(Nhdr))) {
                    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
                    // Name and description are each padded to a multiple of 4. A 4-byte name with
                    // a 20-byte description takes 12 + 4 + 20 = 36 bytes, and a 5-byte name would
                    // take 8.
                    const size_t nameSize = (note->n_namesz + 3) & ~size_t(3), descSize = (note->n_descsz + 3) & ~size_t(3);
                    const size_t whole = sizeof(ElfW(Nhdr)) + nameSize + descSize;
                    // A note claiming more than the segment holds ends the walk of this segment
                    // before anything past it is read.
                    if (whole > left) break;
                    const auto* name = reinterpret_cast<const char*>(p + sizeof(ElfW(Nhdr)));
                    // The length of 4 counts the terminating zero, which memcmp compares too.
                    if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                        const uint8_t* desc = p + sizeof(ElfW(Nhdr)) + nameSize;
                        auto& text = *static_cast<std::string*>(out);
                        static const char digits[] = "0123456789abcdef";
                        for (size_t k = 0; k < note->n_descsz; ++k) {
                            text += digits[desc[k] >> 4];
                            text += digits[desc[k] & 15];
                        }
                        return 1;
                    }
                    p += whole;
                    left -= whole;
                }
            }
            // A non-zero result stops dl_iterate_phdr, so the shared libraries, which have build
            // ids of their own, are not looked at.
            return 1;
        },
        &id);
#endif
    return id;
}

}  // namespace

void SetFolder(std::filesystem::path folder) { gFolder = std::move(folder); }
const std::filesystem::path& Folder() { return gFolder; }

std::filesystem::path DefaultFolder() {
    // Unlike the two variables below, this one counts even when empty: the empty path is returned
    // instead of falling through to the next choice.
    if (const char* dir = std::getenv("NAILSALON_CACHE_DIR")) return dir;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "nailsalon";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / "nailsalon";
    return {};
}

const std::string& ProgramId() {
    static const std::string id = ReadProgramId();
    return id;
}

std::optional<std::vector<uint8_t>> Load(std::string_view key) {
    if (gFolder.empty() || ProgramId().empty()) return std::nullopt;
    const std::filesystem::path file = gFolder / FileName(key);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // Tested before the buffer is allocated, so an oversized file costs no memory. The extra 4096
    // bytes leave room for the header around a payload of the largest size.
    if (ec || size > kMaxEntryBytes + 4096) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    {
        std::ifstream in(file, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    }
    Reader r{{bytes}};
    const std::string_view magic = r.Text(sizeof kMagic);
    const std::string_view program = r.Text(r.Uint(4));
    const std::string_view storedKey = r.Text(r.Uint(4));
    const uint64_t length = r.Uint(8), sum = r.Uint(8);
    // ok comes first because the fields mean nothing after a short read. The payload must fill the
    // rest of the file exactly: with a 40-digit id and the key "mesh" the header takes 8 + 44 + 8
    // + 16 = 76 bytes, so a 176-byte file must state a length of 100.
    if (!r.ok || magic != std::string_view(kMagic, sizeof kMagic) || program != ProgramId() || storedKey != key ||
        length > kMaxEntryBytes || length != bytes.size() - r.at)
        return std::nullopt;
    if (Checksum(bytes.data() + r.at, static_cast<size_t>(length)) != sum) {
        Log::Write("StartupCache: " + file.filename().string() + " does not check out; it is made again");
        return std::nullopt;
    }
    // Moves the payload to the front of the same buffer. The views magic, program and storedKey
    // point into it and must not be used after this.
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(r.at));  // no second copy
    return bytes;
}

bool Store(std::string_view key, const std::vector<uint8_t>& bytes) {
    if (gFolder.empty() || ProgramId().empty() || bytes.size() > kMaxEntryBytes) return false;
    std::error_code ec;
    // An error here is not tested: without the folder the temporary file cannot be opened, and the
    // write below then returns false.
    std::filesystem::create_directories(gFolder, ec);
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    engine::bytes::PutUint(out, ProgramId().size(), 4);
    out.insert(out.end(), ProgramId().begin(), ProgramId().end());
    engine::bytes::PutUint(out, key.size(), 4);
    out.insert(out.end(), key.begin(), key.end());
    engine::bytes::PutUint(out, bytes.size(), 8);
    engine::bytes::PutUint(out, Checksum(bytes.data(), bytes.size()), 8);
    out.insert(out.end(), bytes.begin(), bytes.end());
    const std::filesystem::path file = gFolder / FileName(key);
#if defined(__linux__)
    // The process id keeps two running copies of the program from writing into the same temporary
    // file. It sits in the same folder as the entry, so the rename stays within one file system.
    const std::filesystem::path temp = file.string() + "." + std::to_string(::getpid()) + ".tmp";
#else
    const std::filesystem::path temp = file.string() + ".tmp";
#endif
    {
        // The inner scope closes the stream, which flushes its buffer, before the file is renamed.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine::StartupCache
