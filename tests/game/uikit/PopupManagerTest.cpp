// The popup stack: one visible popup on top, the holder shown only while something is open, the
// back key for the top popup only.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "game/uikit/PopupManager.h"
#include "support/CoreTestRuntime.h"

namespace {
// A popup whose answer to the back key the test chooses, and which counts the presses that reach
// it.
struct CountingPopup : Popup {
    bool handles = true;
    int backPresses = 0;
    bool OnBackButtonPressed() override {
        ++backPresses;
        return handles;
    }
};

class PopupManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = coretest::MakeRuntime();
        auto& obj = engine::CreateGameObject("PopupManager");
        // Kept inactive while the holder and the config are filled in, so the manager comes alive
        // only once everything it needs is in place.
        obj.SetActive(false);
        holder = &engine::CreateGameObject("holder");
        items = &engine::CreateGameObject("items", &holder->transform()).AddComponent<CountingPopup>();
        confirm = &engine::CreateGameObject("confirm", &holder->transform()).AddComponent<CountingPopup>();
        manager = &obj.AddComponent<PopupManager>();
        manager->mHolder = holder;
        auto& config = obj.AddComponent<PopupManagerConfig>();
        config.mItemsPopup = items;
        config.mConfirmationPopup = confirm;
        obj.SetActive(true);
    }
    // Reads the popup's own flag, which says nothing about the holder above it; the tests check
    // the holder separately.
    bool Shown(Popup* p) const { return p->gameObject().activeSelf(); }

    std::unique_ptr<engine::Runtime> rt;
    engine::GameObject* holder = nullptr;
    CountingPopup *items = nullptr, *confirm = nullptr;
    PopupManager* manager = nullptr;
};
}  // namespace

TEST_F(PopupManagerTest, RegisteredPopupsStartHiddenAndTheManagerIsReachable) {
    EXPECT_EQ(PopupManager::Instance(), manager);
    EXPECT_FALSE(Shown(items));
    EXPECT_FALSE(Shown(confirm));
    EXPECT_EQ(manager->Registered(PopupId::Items), items);
    EXPECT_EQ(manager->Registered(PopupId::Confirmation), confirm);
}

TEST_F(PopupManagerTest, PushShowsOnlyTheTopAndPopRevealsTheOneBelow) {
    manager->PushPopup(PopupId::Items);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(Shown(items));
    manager->PushPopup(PopupId::Confirmation);
    // Covered but not closed: Items stays in the stack, which is how the pop below can bring it
    // back.
    EXPECT_FALSE(Shown(items));
    EXPECT_TRUE(Shown(confirm));
    EXPECT_EQ(manager->TopPopup(), confirm);

    manager->PopPopup();
    EXPECT_FALSE(Shown(confirm));
    EXPECT_TRUE(Shown(items));
    EXPECT_TRUE(holder->activeSelf());
    // Popping the last popup must hide the holder as well, while the pop before it had to leave
    // the holder up.
    manager->PopPopup();
    EXPECT_FALSE(Shown(items));
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(manager->OpenCount(), 0u);
}

TEST_F(PopupManagerTest, PoppingAnEmptyStackChangesNothing) {
    manager->PopPopup();
    EXPECT_EQ(manager->OpenCount(), 0u);
    manager->PushPopup(PopupId::Items);
    manager->PopPopup();
    // One pop more than there were pushes: the count must stay at 0 and the holder hidden.
    manager->PopPopup();
    EXPECT_EQ(manager->OpenCount(), 0u);
    EXPECT_FALSE(holder->activeSelf());
}

TEST_F(PopupManagerTest, BackKeyGoesToTheTopPopupOnly) {
    // With nothing open there is no popup to ask, so the key counts as not handled.
    EXPECT_FALSE(manager->OnBackButtonPressed());
    manager->PushPopup(PopupId::Items);
    manager->PushPopup(PopupId::Confirmation);
    // The manager hands back the top popup's own answer, and a refusal is not passed down to
    // Items. Both presses count for Confirmation, the refused one too, hence 2 and 0 below.
    confirm->handles = false;
    EXPECT_FALSE(manager->OnBackButtonPressed());
    confirm->handles = true;
    EXPECT_TRUE(manager->OnBackButtonPressed());
    EXPECT_EQ(confirm->backPresses, 2);
    EXPECT_EQ(items->backPresses, 0);
}

TEST_F(PopupManagerTest, APopupThatWasNeverRegisteredIsNotShown) {
    auto& obj = engine::CreateGameObject("other");
    obj.SetActive(false);
    auto& other = obj.AddComponent<PopupManager>();
    obj.SetActive(true);  // a second manager takes over as the instance, with an empty registry
    // The id is valid but this manager has no popup for it, so nothing may enter its stack, and
    // the first manager's Items must not appear in its stead.
    other.PushPopup(PopupId::Items);
    EXPECT_EQ(other.OpenCount(), 0u);
    EXPECT_FALSE(Shown(items));
}
