/*
 * Fills the collection from two sources: the progress record sets the powder and nail slots, and a
 * folder listing feeds the snapshot page. A listing waits in mPending until AddSnapshotSlots has
 * turned it into slots, and LoadVisibleThumbnails walks those slots each frame while their page is
 * showing. A picture travels from a decode in mDecoding into mCache and from there into its slot,
 * matched by file name at each step. Awake has to build the powder and nail slots before OnEnable
 * refreshes them.
 */
#include "game/hub/CollectionUi.h"

#include <chrono>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/hub/SnapshotGallery.h"
#include "game/uikit/UiKit.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/base/Switches.h"

namespace {

engine::Text* TextOf(engine::GameObject* obj) { return obj ? obj->GetComponentInChildren<engine::Text>(true) : nullptr; }
engine::Image* ImageOf(engine::GameObject* obj) { return obj ? obj->GetComponent<engine::Image>() : nullptr; }

// With 3 of 12 the text reads "3/12" and the bar is filled to 0.25. A total of 0, as when no slots
// were built, gives an empty bar instead of a division by zero.
void SetCounter(engine::GameObject* counter, int32_t count, int32_t total) {
    if (engine::Text* text = TextOf(Child(counter, "text"))) text->SetText(std::to_string(count) + "/" + std::to_string(total));
    if (engine::Image* fill = ImageOf(Child(counter, "progress")))
        fill->fillAmount = total > 0 ? static_cast<float>(count) / static_cast<float>(total) : 0.0f;
}

std::string UnlockNote(int32_t day) { return UiKit::Text("unlock_on_day", "Unlocks on Day ") + std::to_string(day); }

// A locked item's picture shows faintly under its padlock.
constexpr glm::vec4 kLockedTint{1.0f, 1.0f, 1.0f, 0.45f};

void SetClickable(engine::GameObject* slot, bool clickable) {
    if (auto* button = slot ? slot->GetComponent<engine::Button>() : nullptr) button->interactable = clickable;
}
}  // namespace

// Slots are added in enum order, so a slot's index is also its Powder or NailShape value.
// RefreshItems casts the index back, so reordering or skipping a slot here would show another
// item's status.
void CollectionUi::Awake() {
    if (pf_powder && content_powder)
        for (int v = 0; v < EnumCount<Powder>(); ++v) {
            engine::GameObject& slot = pf_powder(&content_powder->transform());
            const std::string name(EnumName(static_cast<Powder>(v)));
            if (engine::Image* tin = ImageOf(ChildAt(&slot, 1)))
                tin->sprite = engine::Resources::Load<engine::Sprite>("Prefab/PowderTins/" + name);
            SetActive(ChildAt(&slot, 0), false);
            mPowderSlots.push_back(&slot);
        }
    if (pf_nail && content_nail)
        for (int v = 0; v < EnumCount<NailShape>(); ++v) {
            engine::GameObject& slot = pf_nail(&content_nail->transform());
            const std::string name(EnumName(static_cast<NailShape>(v)));
            if (engine::Image* img = ImageOf(Child(&slot, "img")))
                img->sprite = engine::Resources::Load<engine::Sprite>("Prefab/NailShapeImages/" + name);
            mNailSlots.push_back(&slot);
        }
    SetActive(confirmationPopup, false);
    SetActive(failurePopup, false);
}

void CollectionUi::OnEnable() {
    SnapTab();
    RefreshItems();
    ReloadSnapshots();
    if (engine::Text* text = TextOf(Child(progress_snap, "text")))
        text->SetText(std::to_string(Progress::Instance().GetInstaLikes()));
}

// Both counts start again from zero, so the refresh can run on every opening. Any status other
// than Locked counts as open, and each branch sets both the open and the locked look, because the
// slots are reused and an item may have changed since the last time.
void CollectionUi::RefreshItems() {
    Progress& p = Progress::Instance();
    powder_progress = 0;
    for (size_t i = 0; i < mPowderSlots.size(); ++i) {
        const Powder powder = static_cast<Powder>(i);
        engine::GameObject* slot = mPowderSlots[i];
        const bool open = p.GetPowderStatus(powder) != ItemStatus::Locked;
        engine::GameObject* note = Child(slot, "text");
        SetActive(note, !open);
        SetActive(Child(slot, "lock"), !open);
        if (engine::Image* tin = ImageOf(ChildAt(slot, 1))) tin->color = open ? glm::vec4(1.0f) : kLockedTint;
        if (!open)
            if (engine::Text* t = TextOf(note)) t->SetText(UnlockNote(p.GetPowderUnlockAtLevel(powder)));
        SetClickable(slot, open);
        if (open) ++powder_progress;
    }
    SetCounter(progress_powder, powder_progress, static_cast<int32_t>(mPowderSlots.size()));

    nail_progress = 0;
    for (size_t i = 0; i < mNailSlots.size(); ++i) {
        const NailShape shape = static_cast<NailShape>(i);
        engine::GameObject* slot = mNailSlots[i];
        const bool open = p.GetNailShapeStatus(shape) != ItemStatus::Locked;
        engine::GameObject* note = Child(slot, "text");
        SetActive(note, !open);
        SetActive(Child(slot, "lock"), !open);
        if (engine::Image* img = ImageOf(Child(slot, "img"))) img->color = open ? glm::vec4(1.0f) : kLockedTint;
        if (!open)
            if (engine::Text* t = TextOf(note)) t->SetText(UnlockNote(p.GetNailUnlockAtLevel(shape)));
        SetClickable(slot, open);
        if (open) ++nail_progress;
    }
    SetCounter(progress_nail, nail_progress, static_cast<int32_t>(mNailSlots.size()));
}

std::filesystem::path CollectionUi::SnapshotFolderInUse() const {
    return snapshotFolder.empty() ? SnapshotGallery::Folder() : snapshotFolder;
}

std::filesystem::path CollectionUi::GalleryFolderInUse() const {
    return galleryFolder.empty() ? SnapshotGallery::GalleryFolder() : galleryFolder;
}

// The slots are kept only when the previous listing was fully built and the names match in the
// same order. While entries are still pending, mSnapNames is not yet the whole listing and cannot
// be compared. An empty listing takes the rebuild path too, so that the hint for no snapshots is
// switched on.
void CollectionUi::ReloadSnapshots() {
    if (!content_snaps) return;
    std::vector<SnapshotGallery::Entry> entries = SnapshotGallery::List(SnapshotFolderInUse());
    // The same snapshots as last time: the slots stay as they are (a long list is not rebuilt).
    if (mPending.empty() && entries.size() == mSnapNames.size() && !entries.empty() &&
        std::equal(entries.begin(), entries.end(), mSnapNames.begin(), [](const auto& e, const std::string& n) { return e.name == n; })) {
        if (snapsScroll) snapsScroll->SetVerticalNormalizedPosition(1.0f);
        return;
    }
    // The slot objects and the three vectors that describe them are dropped together. mCache and
    // mDecoding stay, since they go by file name and not by slot: a picture decoded for the old
    // slots can fill a new one.
    for (engine::Transform* child : content_snaps->transform().children()) engine::Destroy(&child->gameObject());
    mSnapSlots.clear();
    mSnapNames.clear();
    mSnapImages.clear();
    mPending = std::move(entries);
    mPendingNext = 0;
    // The hint is decided before AddSnapshotSlots runs, because that call clears mPending once the
    // listing is used up. Asked afterwards, a folder of 10 pictures would look empty.
    SetActive(emptySnaps, mPending.empty());
    if (snapsScroll) snapsScroll->SetVerticalNormalizedPosition(1.0f);
    DebugLogger::Log("CollectionUi", "ReloadSnapshots", "count", mPending.size());
    // The first rows at once; the rest follow a few rows per frame (see Update).
    AddSnapshotSlots(kSlotsAtOnce);
}

// Makes up to count slots and remembers in mPendingNext where to go on. A listing of 100 gets 24
// slots at once, then 48 and 28 in the next two updates. Clearing mPending at the end is what
// stops Update from calling again and makes SnapshotsComplete true.
void CollectionUi::AddSnapshotSlots(size_t count) {
    if (!pf_snaps || !content_snaps) {
        mPendingNext = mPending.size();
        return;
    }
    for (size_t made = 0; made < count && mPendingNext < mPending.size(); ++made, ++mPendingNext) {
        const SnapshotGallery::Entry& entry = mPending[mPendingNext];
        engine::GameObject& slot = pf_snaps(&content_snaps->transform());
        engine::Text* path = TextOf(Child(&slot, "filePath"));
        if (path) path->SetText(entry.name);
        // The button keeps a pointer to its own slot's text and reads the name when clicked, not
        // when the slot is made. A slot without that text gets a button that does nothing.
        if (engine::GameObject* save = Child(&slot, "btn_save"))
            if (auto* button = save->GetComponent<engine::Button>())
                UiKit::OnClick(*button, [this, path] {
                    if (path) SaveToGallary(path->text);
                });
        // These three vectors run in parallel: index i means the same snapshot in each, even when
        // the image is null. Whatever adds or removes an entry must do so in all three.
        mSnapSlots.push_back(&slot);
        mSnapNames.push_back(entry.name);
        mSnapImages.push_back(ImageOf(Child(&slot, "img")));
    }
    if (mPendingNext >= mPending.size()) mPending.clear(), mPendingNext = 0;
}

// Collects the decodes that are ready without waiting for the others. A zero wait reports timeout
// while a worker is still busy; a deferred decode reports another status and so runs inside get().
void CollectionUi::TakeFinishedDecodes() {
    for (auto it = mDecoding.begin(); it != mDecoding.end();) {
        // A page without threads runs the decode here, when it is first asked for.
        const std::future_status status = it->second.wait_for(std::chrono::seconds(0));
        if (status == std::future_status::timeout) {
            ++it;
            continue;
        }
        ThumbnailResult result = it->second.get();
        if (result.picture.empty())
            DebugLogger::Log("CollectionUi", "thumbnail refused (" + result.why + ")", "name", it->first);
        engine::Bitmap& picture = result.picture;
        // The texture is made here: the GL belongs to the main thread.
        std::shared_ptr<engine::Sprite> sprite =
            picture.empty() ? nullptr : engine::Sprite::FromBitmap(picture, {.pixelsPerUnit = 1.0f});
        // A failed decode is stored as well, with a null sprite. LoadVisibleThumbnails then finds
        // the name in the cache and removes the slot, instead of starting the same decode again.
        // The 49th entry pushes out the one at the back, the least recently used.
        mCache.emplace_front(it->first, sprite);
        while (mCache.size() > kThumbnailCache) mCache.pop_back();
        it = mDecoding.erase(it);
    }
}

int CollectionUi::LoadedThumbnails() const {
    int n = 0;
    for (engine::Image* img : mSnapImages)
        if (img && img->sprite) ++n;
    return n;
}

void CollectionUi::Update() {
    if (!mPending.empty()) AddSnapshotSlots(kSlotsPerFrame);
    if (panel_snaps && panel_snaps->activeInHierarchy()) LoadVisibleThumbnails();
}

bool CollectionUi::SnapshotsComplete() const { return mPending.empty(); }

// Gives sprites to slots near the viewport and takes them from slots far away. Finished decodes
// are collected first, so they can fill their slots in this same pass and free their places for
// new decodes.
void CollectionUi::LoadVisibleThumbnails() {
    TakeFinishedDecodes();
    if (mSnapSlots.empty()) return;
    // Rectangles as laid out for the last frame (the slots of a fresh listing take theirs in the first).
    engine::RectTransform* view = snapsScroll ? &snapsScroll->viewRect() : nullptr;
    // Without a scroll view a huge rectangle stands in for the viewport, so the distance limits
    // hardly apply.
    const engine::UiRect viewRect = view ? view->screenRect() : engine::UiRect{0, 0, 1e9f, 1e9f};
    // Near: the viewport and half a viewport around it; far: beyond two viewports.
    const engine::UiRect near{viewRect.x, viewRect.y - viewRect.height * 0.5f, viewRect.width, viewRect.height * 2.0f};
    // For a viewport at y 0 with height 800, near spans -400 to 1200 and keep spans -1600 to 2400.
    // A slot at 1500 is not loaded, but keeps a sprite it already has, so scrolling back and forth
    // at an edge does not load and drop the same picture repeatedly.
    const engine::UiRect keep{viewRect.x, viewRect.y - viewRect.height * 2.0f, viewRect.width, viewRect.height * 5.0f};
    int decoded = 0;
    for (size_t i = 0; i < mSnapSlots.size(); ++i) {
        engine::Image* img = mSnapImages[i];
        auto* rt = mSnapSlots[i]->GetComponent<engine::RectTransform>();
        if (!img || !rt) continue;
        const engine::UiRect r = rt->screenRect();
        if (img->sprite) {
            // Only the slot lets go of the sprite. If the name is still in mCache, scrolling back
            // needs no new decode.
            if (r.Intersect(keep).width <= 0.0f || r.Intersect(keep).height <= 0.0f) img->sprite = nullptr;
            continue;
        }
        const engine::UiRect meet = r.Intersect(near);
        if (meet.width <= 0.0f || meet.height <= 0.0f) continue;
        auto cached = std::find_if(mCache.begin(), mCache.end(), [&](const auto& e) { return e.first == mSnapNames[i]; });
        if (cached == mCache.end()) {
            // Not decoded yet: handed to a worker (a few at a time), its slot filled when it is done.
            if (decoded < kDecodesPerFrame && mDecoding.size() < kDecodesInFlight && !mDecoding.count(mSnapNames[i])) {
                ++decoded;
#ifdef __EMSCRIPTEN__
                constexpr auto kPolicy = std::launch::deferred;  // no threads in the page
#else
                constexpr auto kPolicy = std::launch::async;
#endif
                // The folder and name are copied into the task, so the worker touches no member of
                // this object. A future from an async launch waits for its task when destroyed, so
                // removing the component during a decode blocks until that decode ends.
                mDecoding.emplace(mSnapNames[i], std::async(kPolicy, [folder = SnapshotFolderInUse(), name = mSnapNames[i]] {
                                      ThumbnailResult r;
                                      r.picture = SnapshotGallery::LoadThumbnail(folder, name, kThumbnailSide, &r.why);
                                      return r;
                                  }));
            }
            continue;
        }
        // Moves the entry to the front as the most recently used. Splicing relinks the list node,
        // so the iterator stays valid for the next line.
        mCache.splice(mCache.begin(), mCache, cached);
        std::shared_ptr<engine::Sprite> sprite = cached->second;
        if (sprite) {
            img->sprite = sprite;
            img->color = glm::vec4(1.0f);
        } else {
            // Read at listing, unreadable now: the slot goes.
            DebugLogger::Log("CollectionUi", "LoadVisibleThumbnails -> the picture cannot be read; its slot goes", "name",
                             mSnapNames[i]);
            engine::Destroy(mSnapSlots[i]);
            mSnapSlots.erase(mSnapSlots.begin() + static_cast<std::ptrdiff_t>(i));
            mSnapNames.erase(mSnapNames.begin() + static_cast<std::ptrdiff_t>(i));
            mSnapImages.erase(mSnapImages.begin() + static_cast<std::ptrdiff_t>(i));
            // The next slot has moved into index i, so the loop must visit i again. At i = 0 the
            // unsigned value wraps around, and the loop's ++i brings it back to 0.
            --i;
        }
    }
}

// One pass sets every page object on or off by comparing it with the three chosen ones, so no tab
// needs to know which page was open before.
void CollectionUi::ShowPage(engine::GameObject* panel, engine::GameObject* tab, engine::GameObject* counter, bool snaps) {
    for (engine::GameObject* obj : {panel_snaps, panel_powder, panel_nail, snapTab_active, powderTab_active, nailTab_active,
                                    progress_snap, progress_powder, progress_nail})
        SetActive(obj, obj == panel || obj == tab || obj == counter);
    SetActive(backgrnd_snaps, snaps);
}

void CollectionUi::SnapTab() { ShowPage(panel_snaps, snapTab_active, progress_snap, true); }
void CollectionUi::PowderTab() { ShowPage(panel_powder, powderTab_active, progress_powder, false); }
void CollectionUi::NailTab() { ShowPage(panel_nail, nailTab_active, progress_nail, false); }

void CollectionUi::SaveToGallary(const std::string& filename) {
    // Where the platform hands files to the player itself (a browser: the share sheet or a
    // download), the picture goes that way and the note says which; otherwise it is copied into
    // the player's pictures folder.
    std::string savedText = UiKit::Text("saved_to_gallery", "Saved to your gallery!");
    SnapshotGallery::SaveResult result;
    engine::OfferedAs offered = engine::OfferedAs::NotOffered;
    // The platform is asked only when the name passes CheckName and the file exists; the error
    // code overload keeps a file system error from throwing. In all other cases offered stays
    // NotOffered, and SaveToGallery below decides the result and supplies the error text.
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        const std::optional<std::string> refused = SnapshotGallery::CheckName(filename);
        const std::filesystem::path file = SnapshotFolderInUse() / filename;
        std::error_code ec;
        if (!refused && std::filesystem::is_regular_file(file, ec))
            offered = rt->platform().OfferFile(file, filename, "image/png");
    }
    if (offered == engine::OfferedAs::Download) {
        result.saved = true;
        savedText = UiKit::Text("saved_to_downloads", "Saved to your downloads!");
        DebugLogger::Log("CollectionUi", "SaveToGallary -> offered", "as", "download");
    } else if (offered == engine::OfferedAs::ShareSheet) {
        result.saved = true;
        savedText = UiKit::Text("saved_to_share", "Choose where to keep your picture");
        DebugLogger::Log("CollectionUi", "SaveToGallary -> offered", "as", "share sheet");
    } else {
        result = SnapshotGallery::SaveToGallery(SnapshotFolderInUse(), filename, GalleryFolderInUse());
    }
    // A hide still waiting from an earlier save is cancelled first. Otherwise a second save 1.5 s
    // after the first would lose its note after 0.5 s instead of the full 2 s.
    CancelInvoke("DeactivateConfirmation");
    if (!result.saved) {
        DebugLogger::Log("CollectionUi", "Failed to update Android Gallery -> " + result.error);
        SetActive(confirmationPopup, false);
        SetActive(failurePopup, true);
    } else {
        if (engine::Text* text = TextOf(confirmationPopup)) text->SetText(savedText);
        SetActive(failurePopup, false);
        SetActive(confirmationPopup, true);
    }
    Invoke("DeactivateConfirmation", kNoteSeconds, [this] { DeactivateConfirmation(); });
}

void CollectionUi::DeactivateConfirmation() {
    SetActive(confirmationPopup, false);
    SetActive(failurePopup, false);
}

void CollectionUi::_OnBackClicked() { OnBackClicked.Raise(); }
