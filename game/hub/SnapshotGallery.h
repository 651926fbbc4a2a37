// The snapshot files behind the collection's snapshot page: where they live (the data folder's
// "Resources/SnapShot"), which files count (names containing "snap" that are readable pictures),
// small thumbnails decoded from them, and the copy of one into the player's pictures folder (the
// XDG pictures folder, "Nail Salon" inside it). Names come from the screen's own slots, yet are
// checked as outside input: a name that would reach outside the snapshot folder (a separator,
// "..", an absolute path, a link pointing elsewhere) is refused with a log line and nothing is
// read or written. Plain functions over files; main thread, no state except what is passed in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace SnapshotGallery {

// The folder's place under the data folder.
inline constexpr const char* kFolderName = "Resources/SnapShot";
// The part of a file name that makes it a snapshot.
inline constexpr const char* kNamePattern = "snap";
// The subfolder of the pictures folder that saved snapshots go into.
inline constexpr const char* kGallerySubfolder = "Nail Salon";
// Files larger than this are not read (a snapshot is well below it).
inline constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;
// Pictures larger than this, by the size their header gives, are not decoded: a snapshot is the
// game's view (540 x 960 by default, a 4K portrait window 2160 x 3840), and a small file can
// claim a huge picture (a "PNG bomb" of 16000 x 16000 pixels in 0.75 MB would take 1 GB).
inline constexpr int kMaxSide = 4096;
inline constexpr int64_t kMaxPixels = int64_t{4096} * 4096;
// Why a picture of this size is refused, or nothing when it is within the bounds.
std::optional<std::string> CheckSize(int width, int height);

// The snapshot folder of this run: the data folder + "Resources/SnapShot" (empty without a data folder).
std::filesystem::path Folder();
// The snapshot folder under a given data folder.
std::filesystem::path FolderIn(const std::filesystem::path& dataDir);

// The player's pictures folder: $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of the XDG user-dirs
// file ($XDG_CONFIG_HOME/user-dirs.dirs, or ~/.config/user-dirs.dirs), else ~/Pictures.
std::filesystem::path PicturesFolder();
// Where saved snapshots go: PicturesFolder() / "Nail Salon".
std::filesystem::path GalleryFolder();

// Why a name is refused, or nothing when it is a plain snapshot name in the folder itself.
std::optional<std::string> CheckName(const std::string& name);

// One listed snapshot.
struct Entry {
    std::string name;           // the file name, its identity
    int width = 0, height = 0;  // picture size from its header
};
// The snapshots of `folder` in listing order: regular files (or links that stay inside the
// folder) whose names contain "snap" and whose header reads as a PNG or JPEG picture within the
// size bounds. A missing or empty folder gives none; each file left out is logged.
std::vector<Entry> List(const std::filesystem::path& folder);

// The picture `name` of `folder` decoded and scaled down so that neither side exceeds
// `maxSide` pixels (bottom row first); empty, with the reason in `whyNot`, when it cannot be
// read or its header gives a size beyond the bounds (checked before anything is decoded). A PNG
// is read row by row straight into the thumbnail, never held whole. Safe on any thread: it
// touches nothing but the file, and logs nothing.
engine::Bitmap LoadThumbnail(const std::filesystem::path& folder, const std::string& name, int maxSide,
                             std::string* whyNot = nullptr);

// What a copy to the gallery did.
struct SaveResult {
    bool saved = false;
    std::filesystem::path file;  // the copy written (when saved)
    std::string error;           // why nothing was written (when not)
};
// Copies `name` of `folder` into `galleryFolder` (made when missing) under the same name, or a
// numbered one when that is taken; never overwrites and never follows a link at the target.
// Only a file that decodes in full as the kind of picture its name claims (.png a PNG, .jpg or
// .jpeg a JPEG), within the size bounds, is copied. The snapshot itself is only read.
SaveResult SaveToGallery(const std::filesystem::path& folder, const std::string& name,
                         const std::filesystem::path& galleryFolder);

}  // namespace SnapshotGallery
