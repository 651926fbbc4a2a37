// The snapshot files: which ones the collection lists, and the copy into the pictures folder,
// which takes only plain snapshot names of the snapshot folder and never writes anywhere else.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/render/Bitmap.h"
#include "game/hub/SnapshotGallery.h"
#include "support/game/PngBomb.h"

namespace fs = std::filesystem;

namespace {
// A sandbox: data/Resources/SnapShot with snapshots, a secret beside it, and a pictures folder.
class Sandbox {
public:
    // Builds a fresh folder tree for each instance. The process id keeps parallel runs apart and
    // the counter keeps apart the sandboxes of one run, since some tests make one for every case.
    // Anything left under the same name is removed first. The gallery folder is only named, not
    // created, so saving has to make it.
    Sandbox() {
        static int counter = 0;
        root = fs::temp_directory_path() / ("nailsalon-gallery-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        snaps = root / "data" / "Resources/SnapShot";
        gallery = root / "Pictures" / "Nail Salon";
        fs::create_directories(snaps);
        Picture(snaps / "snap_1.png", 60, 100);
        Picture(root / "data" / "snap_outside.png", 20, 20);  // a real picture, but outside the folder
        // A file that is no picture, placed one level above the snapshots for the "../prefs.json"
        // case to aim at.
        std::ofstream(root / "data" / "prefs.json") << "{\"progress\":\"{}\"}";
    }
    ~Sandbox() {
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Writes a real, decodable PNG to any path. It must return void because ASSERT_TRUE returns
    // from the function on failure; that leaves only this helper, and the calling test goes on.
    static void Picture(const fs::path& file, int w, int h) {
        engine::Bitmap b;
        b.width = w;
        b.height = h;
        b.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        // Steps one pixel of four bytes at a time: red and alpha are full, green varies with the
        // position. The pixel at byte 4 gets green 4, the one at byte 252 gets 252 % 251 = 1.
        for (size_t i = 0; i < b.rgba.size(); i += 4) {
            b.rgba[i] = 255;
            b.rgba[i + 1] = static_cast<uint8_t>(i % 251);
            b.rgba[i + 3] = 255;
        }
        ASSERT_TRUE(engine::SavePng(b, file));
    }
    // Every path in the sandbox (links not followed).
    std::set<std::string> Tree() const {
        // Holds names only, folders included, relative to the root. Two trees compare equal when
        // no entry was added or removed; changed contents do not show here.
        std::set<std::string> out;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
            out.insert(fs::relative(it->path(), root).string());
        return out;
    }
    fs::path root, snaps, gallery;
};

// Reads in binary so that contents compare byte for byte. A file that cannot be opened gives an
// empty string.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(SnapshotGallery, HostileNamesAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {"", "empty"},
        {"../snap_outside.png", "parent folder"},
        {"../prefs.json", "parent folder, not a snapshot"},
        {"snap/../../snap_outside.png", "separator and parent"},
        {"/etc/passwd", "absolute"},
        {"/tmp/snap_x.png", "absolute snapshot-looking name"},
        {"..snap_1.png", "dots"},
        {"snap_1.png/..", "trailing parent"},
        {"snap\\..\\snap_outside.png", "backslash separators"},
        {".snap_hidden.png", "hidden"},
        {"snap_1.png\n", "control character"},
        {"snap_link_out.png", "a link to a picture outside the folder"},
        {"snap_link_etc.png", "a link to a system file"},
        {"snap_dir.png", "a folder"},
        {"snap_fifo.png", "a pipe that would block a reader"},
        {"snap_missing.png", "no such file"},
        {"snap_text.png", "not a picture"},
        {"photo.png", "not a snapshot name"},
    };
    Sandbox box;
    // The name is acceptable and the target is a real picture, so the only ground for refusal is
    // that the link leads out of the folder.
    fs::create_symlink(box.root / "data" / "snap_outside.png", box.snaps / "snap_link_out.png");
    fs::create_symlink("/etc/hostname", box.snaps / "snap_link_etc.png");
    fs::create_directories(box.snaps / "snap_dir.png");
    // Opening a pipe for reading waits until a writer appears, so code that opened it before
    // checking the file type would hang here instead of failing.
    ASSERT_EQ(::mkfifo((box.snaps / "snap_fifo.png").c_str(), 0600), 0);
    // An acceptable name on a regular file, so only the contents can give it away.
    std::ofstream(box.snaps / "snap_text.png") << "hello, not a png";
    // Exists in the folder, so it is not refused merely as a missing file.
    std::ofstream(box.snaps / "photo.png") << "x";
    // Taken after the traps are set and before the first call, so any difference later comes from
    // SaveToGallery.
    const std::set<std::string> before = box.Tree();

    for (const Case& c : cases) {
        const SnapshotGallery::SaveResult r = SnapshotGallery::SaveToGallery(box.snaps, c.name, box.gallery);
        EXPECT_FALSE(r.saved) << c.why;
        // A refusal must also carry a message, not just a false flag.
        EXPECT_FALSE(r.error.empty()) << c.why;
    }
    // Nothing new anywhere: not in the gallery, not beside the snapshots, not outside.
    std::set<std::string> after = box.Tree();
    // A refused save may still have made the empty gallery folder, so these two entries are
    // allowed. A file inside it would stay in the set and fail the comparison.
    after.erase("Pictures");
    after.erase("Pictures/Nail Salon");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(!fs::exists(box.gallery) || fs::is_empty(box.gallery));
}

TEST(SnapshotGallery, APlainSnapshotIsCopiedUnchangedAndNeverOverwritten) {
    Sandbox box;
    const std::string original = Bytes(box.snaps / "snap_1.png");
    auto first = SnapshotGallery::SaveToGallery(box.snaps, "snap_1.png", box.gallery);
    ASSERT_TRUE(first.saved) << first.error;
    EXPECT_EQ(first.file, box.gallery / "snap_1.png");
    EXPECT_EQ(Bytes(first.file), original);
    // Saved again: a second copy beside the first, the first untouched.
    std::ofstream(first.file, std::ios::app) << "mark";
    // The mark makes the first copy differ from the snapshot. A save that overwrote it, or that
    // copied from it, would show in the checks below.
    auto second = SnapshotGallery::SaveToGallery(box.snaps, "snap_1.png", box.gallery);
    ASSERT_TRUE(second.saved);
    // The number goes before the extension and starts at 2, so the copy keeps its picture
    // extension.
    EXPECT_EQ(second.file, box.gallery / "snap_1-2.png");
    EXPECT_EQ(Bytes(second.file), original);
    EXPECT_EQ(Bytes(first.file), original + "mark");
    EXPECT_EQ(Bytes(box.snaps / "snap_1.png"), original);
}

TEST(SnapshotGallery, ALinkPlantedAtTheTargetIsNotWrittenThrough) {
    Sandbox box;
    fs::create_directories(box.gallery);
    const fs::path victim = box.root / "victim.txt";
    std::ofstream(victim) << "keep me";
    // The link sits exactly where the copy would go. Opening that path for writing would follow it
    // and replace the text of the victim file, so the name has to count as taken and the copy gets
    // "-2".
    fs::create_symlink(victim, box.gallery / "snap_1.png");
    auto r = SnapshotGallery::SaveToGallery(box.snaps, "snap_1.png", box.gallery);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.file, box.gallery / "snap_1-2.png");
    EXPECT_EQ(Bytes(victim), "keep me");
}

TEST(SnapshotGallery, AGalleryThatCannotBeMadeLosesNothing) {
    Sandbox box;
    // "Nail Salon" is taken by a file, so the folder cannot be made.
    fs::create_directories(box.gallery.parent_path());
    // Only the parent folder is made above, so this creates a plain file at the gallery's own
    // path.
    std::ofstream(box.gallery) << "a file where the folder should be";
    const std::string original = Bytes(box.snaps / "snap_1.png");
    auto r = SnapshotGallery::SaveToGallery(box.snaps, "snap_1.png", box.gallery);
    EXPECT_FALSE(r.saved);
    // The message must name the actual cause, the folder, and not some later failure to copy.
    EXPECT_NE(r.error.find("cannot be made"), std::string::npos) << r.error;
    EXPECT_EQ(Bytes(box.snaps / "snap_1.png"), original);
    EXPECT_EQ(Bytes(box.gallery), "a file where the folder should be");
}

TEST(SnapshotGallery, ListingKeepsReadableSnapshotsOnly) {
    Sandbox box;
    Sandbox::Picture(box.snaps / "snap_2.png", 30, 50);
    Sandbox::Picture(box.snaps / "holiday.png", 30, 50);                 // no "snap" in the name
    // Starts with the same four bytes as a real PNG, so a look at those alone would accept it.
    std::ofstream(box.snaps / "snap_broken.png") << "\x89PNG not really";  // not a picture
    // Leads to a real picture, yet is left out because the target lies outside the snapshot
    // folder.
    fs::create_symlink(box.root / "data" / "snap_outside.png", box.snaps / "snap_away.png");
    fs::create_symlink(box.snaps / "snap_2.png", box.snaps / "snap_alias.png");  // stays inside: listed
    // A set, so the test does not depend on the order in which the files are listed.
    std::set<std::string> names;
    for (const auto& e : SnapshotGallery::List(box.snaps)) names.insert(e.name);
    EXPECT_EQ(names, (std::set<std::string>{"snap_1.png", "snap_2.png", "snap_alias.png"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(SnapshotGallery::List(box.root / "nowhere").empty());
}

TEST(SnapshotGallery, ThumbnailsAreSmallAndKeepTheirShape) {
    Sandbox box;
    Sandbox::Picture(box.snaps / "snap_big.png", 540, 960);
    // The last argument limits the height here: 540 x 960 becomes 200 high, and the width is 540 *
    // 200 / 960 = 112.5, rounded up to 113.
    engine::Bitmap t = SnapshotGallery::LoadThumbnail(box.snaps, "snap_big.png", 200);
    EXPECT_EQ(t.height, 200);
    EXPECT_EQ(t.width, 113);
    // Thumbnails refuse names that leave the folder just as saving does, and answer with an empty
    // bitmap.
    EXPECT_TRUE(SnapshotGallery::LoadThumbnail(box.snaps, "../snap_outside.png", 200).empty());
}

TEST(SnapshotGallery, PicturesFolderFollowsTheXdgSettings) {
    Sandbox box;
    // The value is copied into a string because the later setenv calls may invalidate the pointer.
    // The pointer itself is kept only to tell an unset variable from an empty one.
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    const std::string keptPictures = oldPictures ? oldPictures : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = oldConfig ? oldConfig : "";

    ::setenv("XDG_PICTURES_DIR", (box.root / "Pics").c_str(), 1);
    // The environment variable decides first, and GalleryFolder adds "Nail Salon" to it.
    EXPECT_EQ(SnapshotGallery::GalleryFolder(), box.root / "Pics" / "Nail Salon");
    ::unsetenv("XDG_PICTURES_DIR");
    fs::create_directories(box.root / "config");
    // With the variable unset, the folder comes from user-dirs.dirs in the config folder. The
    // comment line has to be skipped and the quotes removed from the value.
    std::ofstream(box.root / "config" / "user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"" << (box.root / "Bilder").string()
                                                         << "\"\n";
    ::setenv("XDG_CONFIG_HOME", (box.root / "config").c_str(), 1);
    EXPECT_EQ(SnapshotGallery::PicturesFolder(), box.root / "Bilder");

    // The environment belongs to the whole process, so the old values are put back for later
    // tests. The checks above are EXPECT and not ASSERT, so a failed one does not skip this.
    if (oldPictures) ::setenv("XDG_PICTURES_DIR", keptPictures.c_str(), 1); else ::unsetenv("XDG_PICTURES_DIR");
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
}

TEST(SnapshotGallery, APictureLargerThanASnapshotCanBeIsRefusedByItsHeaderBeforeAnythingIsDecoded) {
    struct Case {
        const char* name;
        uint32_t width, height;
    };
    // The first is too large both ways, the others in one direction only. 5000 x 10 is just 50,000
    // pixels, so the limit must hold for each side and not for the area; 4097 is one over it.
    const Case cases[] = {{"snap_bomb.png", 16000, 16000}, {"snap_wide.png", 5000, 10}, {"snap_tall.png", 10, 4097}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sandbox for each case, so snap_1.png is the only other picture the listing can
        // find.
        Sandbox box;
        pngbomb::Write(box.snaps / c.name, c.width, c.height);
        std::set<std::string> names;
        for (const auto& e : SnapshotGallery::List(box.snaps)) names.insert(e.name);
        EXPECT_EQ(names, (std::set<std::string>{"snap_1.png"}));
        EXPECT_TRUE(SnapshotGallery::LoadThumbnail(box.snaps, c.name, 200).empty());
        const auto r = SnapshotGallery::SaveToGallery(box.snaps, c.name, box.gallery);
        EXPECT_FALSE(r.saved);
        // Asks for the size message in particular, since a refusal because the file failed to
        // decode would mean the header check came too late.
        EXPECT_NE(r.error.find("larger than a snapshot can be"), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists(box.gallery / c.name));
    }
    // nullopt means no objection. Together with the 4097 case above this fixes the limit at
    // exactly 4096 a side.
    EXPECT_TRUE(SnapshotGallery::CheckSize(4096, 4096) == std::nullopt);  // the largest a snapshot may be
}

TEST(SnapshotGallery, TheGalleryGetsOnlyAFileThatDecodesAsThePictureItsNameClaims) {
    struct Case {
        const char* name;
        // Each case builds its own file at the path it is given, and `why` is the part of the
        // error message that must appear.
        std::function<void(const fs::path&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"snap_cut.png",
         [](const fs::path& f) {
             Sandbox::Picture(f, 60, 100);
             fs::resize_file(f, fs::file_size(f) / 2);  // the header stands, the picture is cut
         },
         "does not decode"},
        {"snap_jpeg.png",
         [](const fs::path& f) {
             // 20 x 20 pixels of three bytes each, all grey. The file decodes well, so only the
             // mismatch between contents and name can refuse it.
             std::vector<unsigned char> rgb(20 * 20 * 3, 128);  // a real JPEG under a PNG's name
             ASSERT_NE(stbi_write_jpg(f.c_str(), 20, 20, 3, rgb.data(), 90), 0);
         },
         "not the kind of picture its name says"},
        {"snap_png.jpg", [](const fs::path& f) { Sandbox::Picture(f, 20, 20); }, "not the kind of picture its name says"},
        {"snap_noext", [](const fs::path& f) { Sandbox::Picture(f, 20, 20); }, "not named as a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        c.make(box.snaps / c.name);
        const auto r = SnapshotGallery::SaveToGallery(box.snaps, c.name, box.gallery);
        EXPECT_FALSE(r.saved);
        // Matching the reason keeps the cases apart; without it a file refused on some other
        // ground would pass.
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists(box.gallery / c.name));
    }
    Sandbox box;
    // The counterpart to the refusals: without it, code that refused every file would pass this
    // test.
    EXPECT_TRUE(SnapshotGallery::SaveToGallery(box.snaps, "snap_1.png", box.gallery).saved);  // a real one is copied
}
