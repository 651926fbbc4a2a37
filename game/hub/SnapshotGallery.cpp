/*
 * Lists, shrinks and exports the pictures of the snapshot folder. List, LoadThumbnail and
 * SaveToGallery share one path: Resolve turns a name into a file, OpenSnapshot opens it and
 * examines the open descriptor, and the size in the header must pass CheckSize before any pixels
 * are decoded. Nothing is remembered between calls, so a name obtained from List is checked afresh
 * when it is loaded or saved. A refusal travels as text: List logs it and goes on, LoadThumbnail
 * returns an empty bitmap, and SaveToGallery puts it in its result.
 */
#include "game/hub/SnapshotGallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/render/PngScaled.h"
#include "game/base/DebugLogger.h"

namespace fs = std::filesystem;

namespace SnapshotGallery {

namespace {
constexpr const char* kSnapshotGalleryClass = "SnapshotGallery";

// A read-only descriptor closed on scope exit.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The path to open for a checked name: the file itself, or the target of a link that stays in
// the folder. Nothing (with the reason) when the name leads elsewhere or to no regular file.
std::optional<fs::path> Resolve(const fs::path& folder, const std::string& name, std::string& why) {
    // Must come before the join below: an absolute name would replace the folder altogether, and
    // ".." would climb out of it.
    if (auto refused = CheckName(name)) {
        why = *refused;
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path file = folder / name;
    // symlink_status looks at the link itself, so a link is recognised here instead of being
    // silently followed.
    const fs::file_status st = fs::symlink_status(file, ec);
    if (ec || !fs::exists(st)) {
        why = "no such file";
        return std::nullopt;
    }
    fs::path target = file;
    if (fs::is_symlink(st)) {
        // Two error codes, because a successful second call would clear the error of the first.
        std::error_code ecFile, ecFolder;
        const fs::path real = fs::canonical(file, ecFile);
        const fs::path realFolder = fs::canonical(folder, ecFolder);
        // Both sides are canonical, so a snapshot folder that is itself reached through a link
        // still matches. The target must lie directly in the folder; one in a subfolder is
        // refused.
        if (ecFile || ecFolder || real.parent_path() != realFolder) {
            why = "a link pointing outside the snapshot folder";
            return std::nullopt;
        }
        target = real;
    }
    if (!fs::is_regular_file(fs::symlink_status(target, ec)) || ec) {
        why = "not a regular file";
        return std::nullopt;
    }
    return target;
}

// Opens a resolved snapshot for reading without following links; nothing when it is not a
// regular file of a sane size.
File OpenSnapshot(const fs::path& path, std::string& why) {
    // The file may have been swapped since Resolve looked at it. O_NOFOLLOW makes the open fail if
    // the last part of the path is now a link, and O_NONBLOCK keeps a named pipe from blocking the
    // game until a writer appears.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot open (") + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat st {};
    // Asks the descriptor, not the path, so the answer is about the file that was really opened.
    // Up to fdopen each early return has to close the descriptor by hand.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        why = "larger than a snapshot can be";
        return nullptr;
    }
    // From here the FILE owns the descriptor, and closing it closes both.
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        why = "cannot read";
        return nullptr;
    }
    return File(f);
}

// True when the open file is the kind of picture its name says and decodes in full (the file's
// position is put back at its start); `why` says otherwise.
bool DecodesAsItsName(FILE* f, const std::string& name, std::string& why) {
    std::string ext = fs::path(name).extension().string();
    // "A.PNG" counts as ".png". The unsigned char parameter matters: tolower is undefined for
    // negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    unsigned char head[8] = {};
    std::fseek(f, 0, SEEK_SET);
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fseek(f, 0, SEEK_SET);
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool png = got == 8 && std::memcmp(head, kPng, 8) == 0;
    const bool jpeg = got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff;
    const bool claimsPng = ext == ".png", claimsJpeg = ext == ".jpg" || ext == ".jpeg";
    // Name and content must agree: PNG data named ".jpg" is refused, and so is a JPEG named
    // ".png".
    if (!(claimsPng && png) && !(claimsJpeg && jpeg)) {
        why = claimsPng || claimsJpeg ? "not the kind of picture its name says" : "not named as a PNG or JPEG picture";
        return false;
    }
    if (png) {
        // Row by row, every row of it: the picture is never held whole.
        engine::Bitmap unused;
        std::string reason;
        // Only success or failure counts, so the output side is 1 and the bitmap is dropped.
        const bool ok = engine::DecodePngScaled(f, 1, kMaxPixels, unused, reason);
        std::fseek(f, 0, SEEK_SET);
        if (!ok) why = "the picture does not decode (" + reason + ")";
        return ok;
    }
    int w = 0, h = 0, n = 0;
    // This holds the whole picture in memory, so the caller must have passed the size through
    // CheckSize first.
    stbi_uc* data = stbi_load_from_file(f, &w, &h, &n, 0);
    std::fseek(f, 0, SEEK_SET);
    if (!data) {
        why = std::string("the picture does not decode (") + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
        return false;
    }
    stbi_image_free(data);
    return true;
}

std::string ExpandHome(std::string value) {
    const char* home = std::getenv("HOME");
    // Only a leading "$HOME" is replaced, and 5 is its length: with HOME=/home/u, "$HOME/Pictures"
    // becomes "/home/u/Pictures".
    if (value.rfind("$HOME", 0) == 0) value = std::string(home ? home : "") + value.substr(5);
    return value;
}

// XDG_PICTURES_DIR from a user-dirs file ("XDG_PICTURES_DIR="$HOME/Pictures"").
std::optional<fs::path> FromUserDirs(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        // The key must start the line, so commented-out entries are passed over. A missing file
        // gives no lines and thus no result.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        value = ExpandHome(value);
        // A relative or empty value is ignored and the search goes on; the first absolute one
        // wins.
        if (!value.empty() && value.front() == '/') return fs::path(value);
    }
    return std::nullopt;
}
}  // namespace

// An empty data folder stays empty; joining it would give a relative path into the working
// directory. List returns no entries for an empty folder.
fs::path FolderIn(const fs::path& dataDir) { return dataDir.empty() ? fs::path() : dataDir / kFolderName; }

fs::path Folder() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? FolderIn(rt->config().dataDir) : fs::path();
}

// Tries the environment variable, then the user-dirs file in the configuration folder, then
// "Pictures" under HOME or, without HOME, under /tmp. The folder need not exist; SaveToGallery
// creates what it needs.
fs::path PicturesFolder() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env == '/') return fs::path(env);
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = fs::path(home) / ".config";
    if (!config.empty())
        if (auto dir = FromUserDirs(config / "user-dirs.dirs")) return *dir;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / "Pictures";
}

fs::path GalleryFolder() { return PicturesFolder() / kGallerySubfolder; }

std::optional<std::string> CheckSize(int width, int height) {
    if (width <= 0 || height <= 0) return "no picture size in its header";
    // Both limits are needed: a long thin picture can have few pixels and still exceed the side
    // limit. The product is taken in 64 bits, since 50000 x 50000 is 2,500,000,000 and does not
    // fit a 32-bit int.
    if (width > kMaxSide || height > kMaxSide || static_cast<int64_t>(width) * height > kMaxPixels)
        return "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than a snapshot can be";
    return std::nullopt;
}

// Returns the first broken rule, or nothing for an acceptable name. ".." is refused anywhere, so
// "a..b" fails too.
std::optional<std::string> CheckName(const std::string& name) {
    if (name.empty()) return "an empty name";
    if (name.size() > 255) return "a name longer than a file name can be";
    if (name.front() == '/') return "an absolute path";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return "a path separator";
    if (name.find("..") != std::string::npos) return "\"..\"";
    if (name.front() == '.') return "a hidden name";
    // As plain char, UTF-8 bytes from 0x80 up could be negative and would be taken for control
    // characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "a control character";
    if (name.find(kNamePattern) == std::string::npos) return "not a snapshot name";
    return std::nullopt;
}

// Entries come in directory order, which is unspecified; a caller that needs an order has to sort.
std::vector<Entry> List(const fs::path& folder) {
    std::vector<Entry> out;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return out;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(kNamePattern) == std::string::npos) continue;
        std::string why;
        std::optional<fs::path> path = Resolve(folder, name, why);
        File f = path ? OpenSnapshot(*path, why) : nullptr;
        int w = 0, h = 0, n = 0;
        // The null test must come first. When the file opened but its header is bad, `why` is
        // still empty and the log says "bad header".
        if (!f || !stbi_info_from_file(f.get(), &w, &h, &n) || w <= 0 || h <= 0) {
            DebugLogger::Log(kSnapshotGalleryClass, "List -> left out, not a readable picture (" + (why.empty() ? "bad header" : why) + ")",
                             "name", name);
            continue;
        }
        if (auto tooBig = CheckSize(w, h)) {
            DebugLogger::Log(kSnapshotGalleryClass, "List -> left out, " + *tooBig, "name", name);
            continue;
        }
        out.push_back({name, w, h});
    }
    // A failed step ends the loop; what was found until then is still returned.
    if (ec) DebugLogger::Log(kSnapshotGalleryClass, "List -> the folder could not be read to the end (" + ec.message() + ")");
    return out;
}

engine::Bitmap LoadThumbnail(const fs::path& folder, const std::string& name, int maxSide, std::string* whyNot) {
    std::string why;
    // The caller may pass no whyNot. On success it is left untouched.
    auto refuse = [&](const std::string& reason) {
        if (whyNot) *whyNot = reason;
        return engine::Bitmap{};
    };
    std::optional<fs::path> path = Resolve(folder, name, why);
    File f = path ? OpenSnapshot(*path, why) : nullptr;
    if (!f) return refuse(why);
    int w = 0, h = 0, n = 0;
    // The size from the header first: nothing is decoded for a picture beyond the bounds.
    if (!stbi_info_from_file(f.get(), &w, &h, &n)) return refuse("not a readable picture");
    if (auto tooBig = CheckSize(w, h)) return refuse(*tooBig);
    std::fseek(f.get(), 0, SEEK_SET);
    // A PNG (what the game writes) is read row by row into the thumbnail: the whole picture is
    // never held. Other pictures (JPEG) are decoded whole, within the bounds above.
    if (int pw = 0, ph = 0; engine::PngSize(f.get(), pw, ph)) {
        engine::Bitmap out;
        if (!engine::DecodePngScaled(f.get(), maxSide, kMaxPixels, out, why)) return refuse("cannot decode (" + why + ")");
        return out;
    }
    // Four channels are forced whatever the file has, so the loops below can step by 4; n is not
    // used for that.
    stbi_uc* data = stbi_load_from_file(f.get(), &w, &h, &n, 4);
    if (!data || w <= 0 || h <= 0) {
        if (data) stbi_image_free(data);
        return refuse(std::string("cannot decode (") + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
    }
    // Box filter down to the thumbnail size; rows come out bottom first.
    const int longSide = std::max(w, h);
    // Only ever shrinks, and a maxSide of 0 or less keeps the full size. 1920 x 1080 with maxSide
    // 256 gives a scale of 0.1333 and a thumbnail of 256 x 144.
    const float scale = longSide > maxSide && maxSide > 0 ? static_cast<float>(maxSide) / static_cast<float>(longSide) : 1.0f;
    engine::Bitmap out;
    out.width = std::max(1, static_cast<int>(static_cast<float>(w) * scale + 0.5f));
    // Rounds to nearest but never to 0: at a scale of 0.064 a height of 3 would otherwise vanish.
    out.height = std::max(1, static_cast<int>(static_cast<float>(h) * scale + 0.5f));
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Neighbouring ranges meet without gap or overlap: from 1080 rows to 144, row 0 averages
        // source rows 0 to 6 and row 1 rows 7 to 14. The max guarantees at least one source row,
        // so count is never 0.
        const int sy0 = y * h / out.height, sy1 = std::max(sy0 + 1, (y + 1) * h / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int sx0 = x * w / out.width, sx1 = std::max(sx0 + 1, (x + 1) * w / out.width);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const stbi_uc* p = data + (static_cast<size_t>(sy) * w + sx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const uint32_t count = static_cast<uint32_t>((sy1 - sy0) * (sx1 - sx0));
            // Flips the picture: with a height of 144, the top row y = 0 is written to row 143.
            uint8_t* o = out.rgba.data() + (static_cast<size_t>(out.height - 1 - y) * out.width + x) * 4;
            for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
    stbi_image_free(data);
    return out;
}

// All checks of the source come before the gallery folder is touched, so a refused snapshot leaves
// nothing behind. Each failed check sets `why` and drops src, and one branch reports them all.
SaveResult SaveToGallery(const fs::path& folder, const std::string& name, const fs::path& galleryFolder) {
    SaveResult result;
    std::string why;
    std::optional<fs::path> path = Resolve(folder, name, why);
    File src = path ? OpenSnapshot(*path, why) : nullptr;
    int w = 0, h = 0, n = 0;
    if (src && (!stbi_info_from_file(src.get(), &w, &h, &n) || w <= 0 || h <= 0)) {
        why = "not a readable picture";
        src.reset();
    }
    if (src) {
        if (auto tooBig = CheckSize(w, h)) {
            why = *tooBig;
            src.reset();
        }
    }
    if (src && !DecodesAsItsName(src.get(), name, why)) src.reset();
    if (!src) {
        result.error = "refused " + name + ": " + why;
        DebugLogger::Log(kSnapshotGalleryClass, "SaveToGallery -> " + result.error);
        return result;
    }
    std::fseek(src.get(), 0, SEEK_SET);

    std::error_code ec;
    fs::create_directories(galleryFolder, ec);
    if (ec || !fs::is_directory(galleryFolder)) {
        result.error = "the pictures folder " + galleryFolder.string() + " cannot be made (" +
                       (ec ? ec.message() : std::string("not a folder")) + ")";
        DebugLogger::Log(kSnapshotGalleryClass, "SaveToGallery -> " + result.error);
        return result;
    }
    // A free name: the snapshot's own, else "<stem>-2<ext>", "-3", ... Created exclusively, so an
    // existing file or a planted link is never written through.
    const fs::path base(name);
    int out = -1;
    fs::path target;
    for (int i = 1; i <= 999 && out < 0; ++i) {
        target = galleryFolder / (i == 1 ? name : base.stem().string() + "-" + std::to_string(i) + base.extension().string());
        out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name moves on to the next number. Other errors would repeat for each name,
        // so they end the loop and leave errno for the message below.
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        result.error = "cannot write into " + galleryFolder.string() + " (" + std::strerror(errno) + ")";
        DebugLogger::Log(kSnapshotGalleryClass, "SaveToGallery -> " + result.error);
        return result;
    }
    bool ok = true;
    char buffer[64 * 1024];
    size_t got = 0;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, src.get())) > 0) {
        size_t done = 0;
        while (done < got) {
            // write may accept fewer bytes than asked, so the loop resumes at `done`; an
            // interrupted call is simply repeated.
            const ssize_t wrote = ::write(out, buffer + done, got - done);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            done += static_cast<size_t>(wrote);
        }
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    if (std::ferror(src.get())) ok = false;
    // Forces the data out, so that a delayed write error shows up before success is reported.
    if (ok && ::fsync(out) != 0) ok = false;
    // Kept here because close and unlink may overwrite errno before the message is built.
    const int savedErrno = errno;
    if (::close(out) != 0) ok = false;
    // A partial copy is removed, so the gallery does not keep a broken picture. The exclusive
    // create ensures that this file was made by this call.
    if (!ok) {
        ::unlink(target.c_str());
        result.error = "the copy into " + galleryFolder.string() + " failed (" + std::strerror(savedErrno) + ")";
        DebugLogger::Log(kSnapshotGalleryClass, "SaveToGallery -> " + result.error);
        return result;
    }
    result.saved = true;
    // The name actually used, which can carry a number the snapshot's own name lacks.
    result.file = target;
    DebugLogger::Log(kSnapshotGalleryClass, "SaveToGallery -> saved", "file", target.string());
    return result;
}

}  // namespace SnapshotGallery
