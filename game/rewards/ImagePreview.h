// Snapshots of the finished nails, taken from the celebration screen: Capture() draws the scene
// as the game view shows it, without the screen's buttons and texts over it, on the main thread
// (one offscreen draw and read-back), then encodes and writes the PNG
// on a worker thread so the frame does not hitch. Files go into the snapshot folder,
// "<data folder>/Resources/SnapShot", under names the game makes itself ("snap_<date>_<time>_<n>.png"),
// written under a temporary name first and renamed when complete, so the collection never reads
// half a picture. The outcome is reported on the main thread through OnSnapshotSaved.
#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Bitmap.h"

class ImagePreview : public engine::Component {
public:
    // The snapshot folder under a data folder.
    static std::filesystem::path SnapshotFolder(const std::filesystem::path& dataDir);
    // The snapshot folder of this run (empty when the run keeps no data folder).
    static std::filesystem::path SnapshotFolder();
    // A new snapshot file name: "snap_" + date and time + "_" + a running number + ".png".
    static std::string NewSnapshotName(int serial);
    // Encodes `image` as PNG into `folder`/`name` (folders made as needed) through a temporary
    // file and a rename. False on any failure. Safe to call from any thread (it does not log).
    static bool WriteSnapshot(const engine::Bitmap& image, const std::filesystem::path& folder, const std::string& name);

    // Raised on the main thread when a capture ended: true with the file written, false when the
    // picture could not be taken or written.
    engine::Event<bool> OnSnapshotSaved;

    // Takes a snapshot now. False when one is still being written or nothing is drawn (then
    // OnSnapshotSaved(false) follows in the next frame).
    bool Capture();
    // True while a snapshot is being written.
    bool busy() const { return mPending.valid(); }
    // The file of the last snapshot written.
    const std::filesystem::path& lastFile() const { return mLastFile; }

    void Update() override;
    void OnDestroy() override;

private:
    std::future<bool> mPending;
    std::filesystem::path mPendingFile;
    std::filesystem::path mLastFile;
    std::optional<bool> mFailedNow;  // reported next frame
    int mSerial = 0;
};
