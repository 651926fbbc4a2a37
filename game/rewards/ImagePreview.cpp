/*
 * Takes a picture of the scene, encodes it as PNG and moves it into the snapshot folder under its
 * final name once complete. Capture starts the work and keeps its future in mPending; Update polls
 * that future each frame and raises the outcome, so listeners run on the thread that calls Update.
 * While mPending is valid no second capture starts, which also keeps mPendingFile matched to the
 * running write.
 */
#include "game/rewards/ImagePreview.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

#include <stb_image_write.h>

#include "engine/core/Runtime.h"
#include "engine/screenshot/Screenshot.h"
#include "game/base/DebugLogger.h"

namespace {
constexpr const char* kImagePreviewClass = "ImagePreview";

// Write callback for stb_image_write; context is the vector WriteSnapshot passes in. It appends,
// so the result is right however many pieces the encoder delivers.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* bytes = static_cast<unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::filesystem::path ImagePreview::SnapshotFolder(const std::filesystem::path& dataDir) {
    // An empty data folder must stay empty: joining onto it would give a path relative to the
    // working directory.
    if (dataDir.empty()) return {};
    return dataDir / "Resources" / "SnapShot";
}

std::filesystem::path ImagePreview::SnapshotFolder() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? SnapshotFolder(rt->config().dataDir) : std::filesystem::path{};
}

// The stamp resolves to one second, so the serial is what separates two pictures taken within the
// same second.
std::string ImagePreview::NewSnapshotName(int serial) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    return std::string("snap_") + stamp + "_" + std::to_string(serial) + ".png";
}

bool ImagePreview::WriteSnapshot(const engine::Bitmap& image, const std::filesystem::path& folder, const std::string& name) {
    if (image.empty() || folder.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    // The encoder takes the first row as the top of the picture, hence the flip.
    const engine::Bitmap top = image.Flipped();
    std::vector<unsigned char> png;
    png.reserve(static_cast<size_t>(top.width) * top.height);
    if (!stbi_write_png_to_func(AppendBytes, &png, top.width, top.height, 4, top.rgba.data(), top.width * 4)) return false;
    // The temporary name holds no "snap", so a listing never takes it for a snapshot.
    const std::filesystem::path tmp = folder / (".writing_" + name.substr(name.find('_') + 1));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the stream state tested next
        // and not unnoticed at close.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // The stream is closed by the end of its scope, and both names lie in one folder, so this is a
    // plain rename and not a copy.
    std::filesystem::rename(tmp, folder / name, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool ImagePreview::Capture() {
    if (mPending.valid()) {
        DebugLogger::Log(kImagePreviewClass, "Capture while a snapshot is being written, ignored");
        return false;
    }
    const std::filesystem::path folder = SnapshotFolder();
    // The finished hand as it is shown, without the screen's buttons over it.
    engine::Bitmap picture = engine::Screenshot::CaptureSceneBitmap();
    if (picture.empty() || folder.empty()) {
        DebugLogger::Log(kImagePreviewClass, "Capture failed", "reason", picture.empty() ? "nothing drawn" : "no data folder");
        // Update tests whether the optional holds a value, not the value itself, so storing false
        // is what arms the failure report.
        mFailedNow = false;
        return false;
    }
    const std::string name = NewSnapshotName(++mSerial);
    mPendingFile = folder / name;
    DebugLogger::Log(kImagePreviewClass, "Capture", "file", mPendingFile.string());
#ifdef __EMSCRIPTEN__
    // The page has no threads: the picture is written now, and the result is ready at once.
    std::promise<bool> written;
    written.set_value(WriteSnapshot(picture, folder, name));
    mPending = written.get_future();
#else
    // The lambda owns its picture, folder and name and does not capture this, so the worker
    // touches no member of the component.
    mPending = std::async(std::launch::async, [picture = std::move(picture), folder, name] {
        return WriteSnapshot(picture, folder, name);
    });
#endif
    return true;
}

void ImagePreview::Update() {
    if (mFailedNow) {
        // Cleared before raising, so a listener that calls Capture again and fails can arm a new
        // report.
        mFailedNow.reset();
        OnSnapshotSaved.Raise(false);
    }
    if (mPending.valid() && mPending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // get() leaves the future invalid, so busy() is already false when the listeners run.
        const bool ok = mPending.get();
        if (ok) mLastFile = mPendingFile;
        else DebugLogger::Log(kImagePreviewClass, "Snapshot not written", "file", mPendingFile.string());
        OnSnapshotSaved.Raise(ok);
    }
}

// Lets a running write finish before the component goes; its outcome is not raised any more.
void ImagePreview::OnDestroy() {
    if (mPending.valid()) mPending.wait();
}
