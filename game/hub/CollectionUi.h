// The collection screen: three tabs, the snapshots the player took, the powders and the nail
// shapes. Powders and shapes show which are unlocked and on which day the others come, with a
// counter each; the snapshot page lists the pictures of the snapshot folder, each with a button
// that copies it into the player's pictures folder and shows a note. Snapshot pictures are
// decoded lazily and small: only slots near the visible part of the page hold a thumbnail, a
// few are decoded at a time on worker threads (the frame never waits for a picture), and the
// slots of a long list are made a few rows per frame, so a folder of a thousand snapshots opens
// at once. The scene
// builds the templates and references before the object wakes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Resources.h"
#include "game/hub/SnapshotGallery.h"

namespace engine {
class GameObject;
class Image;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

class CollectionUi : public engine::Component {
public:
    // Longest side of a snapshot thumbnail, in pixels.
    static constexpr int kThumbnailSide = 200;
    // Thumbnail decodes started per frame at most, running at once at most, and kept in memory at most.
    static constexpr int kDecodesPerFrame = 2;
    static constexpr size_t kDecodesInFlight = 2;
    static constexpr size_t kThumbnailCache = 48;
    // Snapshot slots made when the page opens, and then per frame until every snapshot has one.
    static constexpr size_t kSlotsAtOnce = 24;
    static constexpr size_t kSlotsPerFrame = 48;
    // Seconds the saved note stays.
    static constexpr float kNoteSeconds = 2.0f;

    // Pages, highlights and counters (powder and nail counters: child "text" and fill "progress";
    // the snapshot counter: child "text").
    engine::GameObject* panel_snaps = nullptr;
    engine::GameObject* panel_powder = nullptr;
    engine::GameObject* panel_nail = nullptr;
    engine::GameObject* snapTab_active = nullptr;
    engine::GameObject* powderTab_active = nullptr;
    engine::GameObject* nailTab_active = nullptr;
    engine::GameObject* progress_snap = nullptr;
    engine::GameObject* progress_powder = nullptr;
    engine::GameObject* progress_nail = nullptr;
    engine::GameObject* backgrnd_snaps = nullptr;

    // Slot templates and their containers. A powder slot: child 0 (hidden), child 1 the tin
    // image, child "text"; a nail slot: "img" and "text"; a snapshot slot: "img", "filePath"
    // (text) and its save button "btn_save".
    engine::ResourceRegistry::PrefabBuilder pf_powder, pf_nail, pf_snaps;
    engine::GameObject* content_powder = nullptr;
    engine::GameObject* content_nail = nullptr;
    engine::GameObject* content_snaps = nullptr;
    engine::ScrollRect* snapsScroll = nullptr;   // the snapshot page's scroll view (its viewport bounds loading)
    engine::GameObject* emptySnaps = nullptr;    // the hint shown when there are no snapshots

    // The note that the picture was saved, and the one that it could not be.
    engine::GameObject* confirmationPopup = nullptr;
    engine::GameObject* failurePopup = nullptr;

    // Where snapshots are read and saved (empty: the run's snapshot folder and the player's gallery).
    std::filesystem::path snapshotFolder;
    std::filesystem::path galleryFolder;

    int32_t powder_progress = 0;
    int32_t nail_progress = 0;

    engine::Event<> OnBackClicked;

    // The tab buttons.
    void SnapTab();
    void PowderTab();
    void NailTab();
    // A snapshot slot's save button; `filename` is the slot's "filePath" text.
    void SaveToGallary(const std::string& filename);
    // Hides the notes.
    void DeactivateConfirmation();
    // Bound to the back button.
    void _OnBackClicked();

    // Lists the snapshot folder again into new slots.
    void ReloadSnapshots();
    // True once every listed snapshot has its slot (a long list gets them over a few frames).
    bool SnapshotsComplete() const;
    // Snapshot slots shown now, in listing order, and how many hold their thumbnail.
    const std::vector<engine::GameObject*>& SnapshotSlots() const { return mSnapSlots; }
    int LoadedThumbnails() const;
    // The folders in use.
    std::filesystem::path SnapshotFolderInUse() const;
    std::filesystem::path GalleryFolderInUse() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void RefreshItems();
    void ShowPage(engine::GameObject* panel, engine::GameObject* tab, engine::GameObject* counter, bool snaps);
    void LoadVisibleThumbnails();
    void AddSnapshotSlots(size_t count);
    void TakeFinishedDecodes();

    std::vector<engine::GameObject*> mPowderSlots, mNailSlots, mSnapSlots;
    std::vector<std::string> mSnapNames;
    std::vector<SnapshotGallery::Entry> mPending;  // listed snapshots still waiting for their slot
    size_t mPendingNext = 0;
    std::vector<engine::Image*> mSnapImages;  // each snapshot slot's "img"
    // Decoded thumbnails by name, most recently used first (none: the picture cannot be read).
    std::list<std::pair<std::string, std::shared_ptr<engine::Sprite>>> mCache;
    // Thumbnails being decoded on worker threads, by name.
    struct ThumbnailResult {
        engine::Bitmap picture;
        std::string why;  // when there is none
    };
    std::map<std::string, std::future<ThumbnailResult>> mDecoding;
};
