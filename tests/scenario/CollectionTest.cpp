// A player in the collection: the snapshots of the snapshot folder with their likes, saving one
// to the pictures folder (and being told when that cannot be done), the powder and nail-shape
// pages with their counters and days, and a folder of a thousand snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/flow/GameFlow.h"
#include "game/hub/CollectionUi.h"
#include "game/hub/SnapshotGallery.h"
#include "game/progress/Progress.h"
#include "game/rewards/ImagePreview.h"
#include "support/game/GameHarness.h"
#include "support/game/PngBomb.h"

namespace fs = std::filesystem;

namespace {
// A path that finds no object counts as not visible, so false does not tell a missing object from
// a hidden one.
bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

// Writes an opaque grey PNG: each byte gets the shade, then each fourth byte, the alpha, is set to
// 255. A failed write ends only this helper; the calling test is marked failed but runs on.
void Picture(const fs::path& file, int w, int h, uint8_t shade) {
    engine::Bitmap b;
    b.width = w;
    b.height = h;
    b.rgba.assign(static_cast<size_t>(w) * h * 4, shade);
    for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = 255;
    ASSERT_TRUE(engine::SavePng(b, file));
}

// Reads in binary mode so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, so two missing files would compare equal; check that the file exists first where that
// matters.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Leaves the hub by its collection button. The state is checked straight after the tap, with no
// wait between, so the switch has to happen within the tap itself. The assertions end only this
// helper, not the test that calls it.
void EnterCollection(GameHarness& game) {
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "btn_collection"); }, 10.0));
    ASSERT_TRUE(game.TapUi("btn_collection"));
    ASSERT_EQ(game.Flow()->CurrentStateId(), GameState::Collection);
}

// Points the pictures folder at a folder of the test for as long as it lives.
class PicturesFolder {
public:
    // Keeps the earlier value before overwriting it, because the environment belongs to the whole
    // process and later tests would otherwise save into this test's folder.
    explicit PicturesFolder(fs::path dir) : mDir(std::move(dir)) {
        if (const char* old = std::getenv("XDG_PICTURES_DIR")) mOld = old;
        ::setenv("XDG_PICTURES_DIR", mDir.c_str(), 1);
    }
    // An empty mOld stands both for a variable that was not set and for one set to nothing; either
    // way the variable is removed.
    ~PicturesFolder() {
        if (mOld.empty()) ::unsetenv("XDG_PICTURES_DIR"); else ::setenv("XDG_PICTURES_DIR", mOld.c_str(), 1);
    }
    // Only works out the path. It creates nothing, so a test can put a plain file there instead of
    // a folder.
    fs::path gallery() const { return mDir / "Nail Salon"; }

private:
    fs::path mDir;
    std::string mOld;
};

// The level decides the expected likes: 50 * 12 + 250 = 850.
constexpr const char* kPlayer = R"({"currentLevel":12,"currency":100})";
}  // namespace

TEST(Collection, TheSnapshotPageShowsTheReadablePicturesOfTheFolderWithTheLikes) {
    GameHarness game({.storedProgress = kPlayer});
    const fs::path snaps = game.dataDir() / "Resources/SnapShot";
    fs::create_directories(snaps);
    Picture(snaps / "snap_001.png", 54, 96, 200);
    Picture(snaps / "snap_002.png", 54, 96, 120);
    Picture(snaps / "holiday.png", 54, 96, 10);               // not a snapshot
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game starts and reads the folder.
    std::ofstream(snaps / "snap_003.png") << "not a picture";  // no slot, a log line
    game.Start();
    EnterCollection(game);
    auto* ui = game.FindComponent<CollectionUi>(true);
    EXPECT_TRUE(Visible(game, "ScreensCanvas/CollectionUi/panel_snaps"));
    // Also guards the set below: a set would hide a snapshot listed twice, but two slots giving
    // two different names cannot hold a duplicate.
    ASSERT_EQ(ui->SnapshotSlots().size(), 2u);
    // A set, so the test does not depend on the order in which the page lists the files.
    std::set<std::string> names;
    for (engine::GameObject* slot : ui->SnapshotSlots())
        names.insert(slot->transform().Find("filePath")->gameObject().GetComponent<engine::Text>()->text);
    EXPECT_EQ(names, (std::set<std::string>{"snap_001.png", "snap_002.png"}));
    EXPECT_FALSE(Visible(game, "emptySnaps"));
    // The pictures arrive as their worker threads decode them.
    EXPECT_TRUE(game.WaitForWorker([&] { return ui->LoadedThumbnails() == 2; }));
    // Likes: 50 per level of the overall level, plus 250.
    EXPECT_EQ(game.Find("ScreensCanvas/CollectionUi/progress_snap/text")->GetComponent<engine::Text>()->text,
              std::to_string(50 * 12 + 250));

    // Opened again: the same two slots, not four.
    game.PressBack();
    // The page has to rebuild or reuse its slots here without adding to those of the first visit.
    EnterCollection(game);
    game.Step(2);
    EXPECT_EQ(ui->SnapshotSlots().size(), 2u);
    // Children already marked for destruction may still hang under the content, so they are taken
    // off the count; what is left must be the two live slots.
    EXPECT_EQ(ui->content_snaps->transform().childCount() -
                  static_cast<int>(std::count_if(ui->content_snaps->transform().children().begin(),
                                                 ui->content_snaps->transform().children().end(),
                                                 [](engine::Transform* t) { return t->gameObject().destroyRequested(); })),
              2);
}

// Nothing is put into the snapshot folder here, so the page has no slot to build and must show its
// hint instead.
TEST(Collection, AnEmptyOrMissingFolderShowsTheHint) {
    GameHarness game({.storedProgress = kPlayer});
    game.Start();
    EnterCollection(game);
    EXPECT_TRUE(game.FindComponent<CollectionUi>(true)->SnapshotSlots().empty());
    EXPECT_TRUE(Visible(game, "emptySnaps"));
}

TEST(Collection, SavingASnapshotCopiesItIntoThePicturesFolderAndSaysSo) {
    GameHarness game({.storedProgress = kPlayer});
    const fs::path snaps = game.dataDir() / "Resources/SnapShot";
    fs::create_directories(snaps);
    Picture(snaps / "snap_001.png", 54, 96, 200);
    // Set before the game starts and declared after it, so it is destroyed first and the
    // environment is restored while the game still exists. The test does not create the folder;
    // the copy below can only appear if saving makes the path.
    PicturesFolder pictures(game.dataDir() / "Pictures");
    game.Start();
    EnterCollection(game);
    ASSERT_TRUE(game.TapUi("btn_save"));
    const fs::path copy = pictures.gallery() / "snap_001.png";
    // Stops here when there is no copy, since comparing bytes would then only report a confusing
    // difference.
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(Bytes(copy), Bytes(snaps / "snap_001.png"));
    EXPECT_TRUE(Visible(game, "confirmationPopup"));
    EXPECT_FALSE(Visible(game, "failurePopup"));
    // Waits a little past the time the note stays up, so that the check does not fall on the very
    // moment it closes.
    game.Wait(CollectionUi::kNoteSeconds + 0.2);
    EXPECT_FALSE(Visible(game, "confirmationPopup"));
}

TEST(Collection, APicturesFolderThatCannotBeWrittenTellsThePlayerAndLosesNothing) {
    GameHarness game({.storedProgress = kPlayer});
    const fs::path snaps = game.dataDir() / "Resources/SnapShot";
    fs::create_directories(snaps);
    Picture(snaps / "snap_001.png", 54, 96, 200);
    const std::string original = Bytes(snaps / "snap_001.png");
    PicturesFolder pictures(game.dataDir() / "Pictures");
    fs::create_directories(game.dataDir() / "Pictures");
    // A plain file holds the name the gallery folder needs, so neither creating the folder nor
    // writing below it can succeed. Unlike removed write permission, this also fails for a user
    // with full rights.
    std::ofstream(pictures.gallery()) << "a file where the folder should be";
    game.Start();
    EnterCollection(game);
    ASSERT_TRUE(game.TapUi("btn_save"));
    EXPECT_TRUE(Visible(game, "failurePopup"));
    EXPECT_FALSE(Visible(game, "confirmationPopup"));
    EXPECT_EQ(Bytes(snaps / "snap_001.png"), original);
    // The file in the way must survive too: saving may not delete or overwrite it to make room.
    EXPECT_EQ(Bytes(pictures.gallery()), "a file where the folder should be");
    // The slot is still there to try again.
    EXPECT_EQ(game.FindComponent<CollectionUi>(true)->SnapshotSlots().size(), 1u);
}

TEST(Collection, PowderAndNailPagesCountWhatIsUnlockedAndNameTheDayOfTheRest) {
    GameHarness game({.storedProgress = kPlayer});
    game.Start();
    EnterCollection(game);
    auto* ui = game.FindComponent<CollectionUi>(true);
    ASSERT_TRUE(game.TapUi("ScreensCanvas/CollectionUi/tab_powder"));
    EXPECT_TRUE(Visible(game, "ScreensCanvas/CollectionUi/panel_powder"));
    EXPECT_FALSE(Visible(game, "ScreensCanvas/CollectionUi/panel_snaps"));
    // The expected count comes from the progress record, not from a fixed number, so changes to
    // the unlock table do not break the test. Any status other than Locked counts as unlocked.
    int unlocked = 0;
    for (int v = 0; v < EnumCount<Powder>(); ++v)
        unlocked += Progress::Instance().GetPowderStatus(static_cast<Powder>(v)) != ItemStatus::Locked ? 1 : 0;
    EXPECT_EQ(ui->powder_progress, unlocked);
    EXPECT_EQ(game.Find("ScreensCanvas/CollectionUi/progress_powder/text")->GetComponent<engine::Text>()->text,
              std::to_string(unlocked) + "/" + std::to_string(EnumCount<Powder>()));
    EXPECT_FLOAT_EQ(game.Find("ScreensCanvas/CollectionUi/progress_powder/progress")->GetComponent<engine::Image>()->fillAmount,
                    static_cast<float>(unlocked) / EnumCount<Powder>());
    // The last powder is still locked and says on which day it comes.
    const Powder last = static_cast<Powder>(EnumCount<Powder>() - 1);
    // A precondition for the text below: if the table ever opens the last powder by level 12, the
    // test stops here rather than comparing the wrong label.
    ASSERT_EQ(Progress::Instance().GetPowderStatus(last), ItemStatus::Locked);
    // Relies on the slots standing in the order of the enum, so that the child index equals the
    // powder's value.
    engine::Transform* lastSlot = ui->content_powder->transform().GetChild(EnumCount<Powder>() - 1);
    EXPECT_EQ(lastSlot->Find("text")->gameObject().GetComponent<engine::Text>()->text,
              "Unlocks on Day " + std::to_string(Progress::Instance().GetPowderUnlockAtLevel(last)));

    ASSERT_TRUE(game.TapUi("ScreensCanvas/CollectionUi/tab_nail"));
    EXPECT_TRUE(Visible(game, "ScreensCanvas/CollectionUi/panel_nail"));
    int shapes = 0;
    for (int v = 0; v < EnumCount<NailShape>(); ++v)
        shapes += Progress::Instance().GetNailShapeStatus(static_cast<NailShape>(v)) != ItemStatus::Locked ? 1 : 0;
    EXPECT_EQ(game.Find("ScreensCanvas/CollectionUi/progress_nail/text")->GetComponent<engine::Text>()->text,
              std::to_string(shapes) + "/" + std::to_string(EnumCount<NailShape>()));
}

TEST(Collection, AThousandSnapshotsOpenWithOnlyTheVisibleOnesDecoded) {
    GameHarness game({.storedProgress = kPlayer});
    const fs::path snaps = game.dataDir() / "Resources/SnapShot";
    fs::create_directories(snaps);
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        // Four digits with leading zeros, snap_0000.png to snap_0999.png, so sorting by name and
        // by number gives the same order.
        std::snprintf(name, sizeof name, "snap_%04d.png", i);
        Picture(snaps / name, 27, 48, static_cast<uint8_t>(i % 256));
    }
    game.Start();
    EnterCollection(game);
    auto* ui = game.FindComponent<CollectionUi>(true);
    // The first rows at once, the rest within a few frames.
    EXPECT_LT(ui->SnapshotSlots().size(), 1000u);
    ASSERT_TRUE(game.WaitUntil([&] { return ui->SnapshotsComplete(); }, 1.0));
    ASSERT_EQ(ui->SnapshotSlots().size(), 1000u);
    // What the page shows (and a little around it) is decoded, by worker threads; the rest waits.
    ASSERT_TRUE(game.WaitForWorker([&] {
        return ui->SnapshotSlots().front()->transform().Find("img")->gameObject().GetComponent<engine::Image>()->sprite != nullptr;
    }));
    // Gives the decoding time to settle; the count taken at the first finished picture would be
    // too low to show whether the limit holds.
    game.Wait(1.0);
    const int first = ui->LoadedThumbnails();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 60);
    // Scrolled to the end: the last pictures come, the first ones are let go.
    ui->snapsScroll->SetVerticalNormalizedPosition(0.0f);
    // Safe to keep as a pointer to the end only because SnapshotsComplete has held; before that,
    // the last slot would not be the last snapshot.
    engine::GameObject* lastSlot = ui->SnapshotSlots().back();
    EXPECT_TRUE(game.WaitForWorker(
        [&] { return lastSlot->transform().Find("img")->gameObject().GetComponent<engine::Image>()->sprite != nullptr; }));
    // An empty sprite shows that the picture was released, not merely scrolled out of view;
    // without that, memory would grow with each row passed.
    EXPECT_EQ(ui->SnapshotSlots().front()->transform().Find("img")->gameObject().GetComponent<engine::Image>()->sprite, nullptr);
    EXPECT_LE(ui->LoadedThumbnails(), 60);
}

TEST(Collection, ASnapshotTakenOnTheCelebrationScreenIsListed) {
    GameHarness game({.storedProgress = kPlayer});
    engine::Bitmap picture;
    picture.width = 54;
    picture.height = 96;
    picture.rgba.assign(static_cast<size_t>(54) * 96 * 4, 230);
    const std::string name = ImagePreview::NewSnapshotName(1);
    // The celebration screen writes and the collection reads, each through its own function; if
    // the two folders ever differ, snapshots would vanish from the list.
    ASSERT_EQ(ImagePreview::SnapshotFolder(game.dataDir()), SnapshotGallery::FolderIn(game.dataDir()));
    ASSERT_TRUE(ImagePreview::WriteSnapshot(picture, ImagePreview::SnapshotFolder(game.dataDir()), name));
    game.Start();
    EnterCollection(game);
    auto* ui = game.FindComponent<CollectionUi>(true);
    ASSERT_EQ(ui->SnapshotSlots().size(), 1u);
    EXPECT_EQ(ui->SnapshotSlots()[0]->transform().Find("filePath")->gameObject().GetComponent<engine::Text>()->text, name);
}

TEST(Collection, APictureBombInTheSnapshotFolderIsLeftOutAndThePageOpensWithTheRest) {
    GameHarness game({.storedProgress = kPlayer});
    const fs::path snaps = game.dataDir() / SnapshotGallery::kFolderName;
    fs::create_directories(snaps);
    Picture(snaps / "snap_001.png", 54, 96, 200);
    // The file is small on disk, but its pixels would take 16000 * 16000 * 4 = 1,024,000,000
    // bytes, so the size has to be judged before decoding.
    pngbomb::Write(snaps / "snap_bomb.png", 16000, 16000);  // 1 GB if decoded
    game.Start();
    EnterCollection(game);
    auto* ui = game.FindComponent<CollectionUi>(true);
    ASSERT_EQ(ui->SnapshotSlots().size(), 1u);
    EXPECT_TRUE(game.WaitForWorker([&] { return ui->LoadedThumbnails() == 1; }));
    EXPECT_TRUE(fs::exists(snaps / "snap_bomb.png"));  // left where it is
    // The record must come through unchanged, still at the level the test started with.
    EXPECT_EQ(Progress::Instance().CurrentLevel(), 12);
}
