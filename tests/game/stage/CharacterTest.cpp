// The customer figures: how they are dressed, what their animation events do, when they leave
// and how long the confetti stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/HubState.h"
#include "game/progress/Progress.h"
#include "game/stage/CameraManager.h"
#include "game/stage/Character.h"
#include "game/stage/CharacterHandler.h"
#include "game/stage/CustomerFigure.h"
#include "support/CoreTestRuntime.h"

namespace {
// Drives customer figures through their whole visit without loading a scene: Boot wires the hub,
// cameras, handler and confetti by hand, Spawn brings in a figure through the handler, and RunFor
// advances the runtime so that the animations reach their events. Boot has to come first in a
// test, since the runtime and all the pointers are null until then. The waits are built from the
// CustomerFigure durations with margins of some tenths of a second, so a check just before or just
// after an event depends on the sum of all earlier waits.
class CharacterTest : public ::testing::Test {
protected:
    void Boot(const std::string& progress) {
        rt = coretest::MakeRuntime();
        // The progress is stored before any figure or handler exists, so that whatever they read
        // from it already reflects the test's level.
        engine::PlayerPrefs::SetString("progress", progress);
        CustomerFigure::RegisterPrefabs();
        auto& hubObj = engine::CreateGameObject("GameFlow");
        // Switched off before HubState is added. The tests need only its OnHubEntered event and
        // raise it themselves.
        hubObj.SetActive(false);
        hub = &hubObj.AddComponent<HubState>();
        cm = &engine::CreateGameObject("CameraManager").AddComponent<CameraManager>();
        cm->character_cam1 = &engine::CreateGameObject("character_cam1");
        cm->character_cam2 = &engine::CreateGameObject("character_cam2");
        cm->character_cam2->SetActive(false);
        handler = &engine::CreateGameObject("CharacterHandler").AddComponent<CharacterHandler>();
        handler->pf_character = CustomerFigure::kCustomerPrefab;
        handler->pf_vipCharacter = CustomerFigure::kVipCustomerPrefab;
        handler->cameraManager = cm;
        confetti = &engine::CreateGameObject("HappyConfetti");
        confetti->SetActive(false);
        handler->happyConfetti = confetti;
        entered = 0;
        sub = handler->SubscribeOnPlayerEntered([this] { ++entered; });
    }
    // Returns the handler's first figure, not necessarily the new one. With an earlier customer
    // still present, the result would be that earlier one.
    Character* Spawn(bool vip = false) {
        vip ? handler->SpawnVipCharacter() : handler->SpawnCharacter();
        return handler->FirstCharacter();
    }
    void RunFor(double seconds) { coretest::StepSeconds(*rt, seconds); }
    static std::string_view State(Character* c) {
        return c->gameObject().GetComponent<engine::Animator>()->CurrentStateName();
    }

    std::unique_ptr<engine::Runtime> rt;
    HubState* hub = nullptr;
    CameraManager* cm = nullptr;
    CharacterHandler* handler = nullptr;
    engine::GameObject* confetti = nullptr;
    int entered = 0;
    engine::Subscription sub;
};
}  // namespace

TEST_F(CharacterTest, ARegularCustomerWearsOneOfEachAndTheColoursDrawn) {
    Boot(R"({"currentLevel":4})");
    // Has to be set before spawning, because the look is settled by the time Spawn returns.
    Progress::Instance().skinColorForNextCharacter = 5;
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    const Character::Look& look = c->look();
    // Counts each garment's own switch, so the result doesn't depend on whether a parent object is
    // active.
    auto activeCount = [](const std::vector<Garment*>& list) {
        int n = 0;
        for (Garment* g : list) n += g->gameObject().activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(activeCount(c->topStyle), 1);
    EXPECT_EQ(activeCount(c->bottomStyle), 1);
    EXPECT_EQ(activeCount(c->hairStyle), 1);
    EXPECT_TRUE(c->topStyle[static_cast<size_t>(look.top)]->gameObject().activeSelf());
    // The look holds indexes into the garment and colour lists. The test follows those indexes
    // rather than naming a garment, so it holds whichever ones were drawn.
    EXPECT_EQ(c->hairStyle[static_cast<size_t>(look.hair)]->Color(), c->hairColor[static_cast<size_t>(look.hairColor)]);
    EXPECT_EQ(c->topStyle[static_cast<size_t>(look.top)]->Color(), c->topsColor[static_cast<size_t>(look.topColor)]);
    EXPECT_EQ(c->bottomStyle[static_cast<size_t>(look.bottom)]->Color(), c->bottomsColor[static_cast<size_t>(look.bottomColor)]);
    // skinColorForNextCharacter 5 is the sixth skin colour, on every body part.
    EXPECT_EQ(c->skinnedMeshRenderer->sharedMaterial()->GetColor("_Color"), c->skinColor[5]);
    // The parts must share the very same material object, not just an equal colour.
    for (engine::MeshRenderer* part : c->bodyParts) EXPECT_EQ(part->sharedMaterial(), c->skinnedMeshRenderer->sharedMaterial());
    EXPECT_EQ(c->eyesMeshRenderer->sharedMaterial(), c->eyesMaterial[static_cast<size_t>(look.eyes)]);
    EXPECT_EQ(c->myMilestone, 2);
}

TEST_F(CharacterTest, AVipKeepsHerOutfitColours) {
    Boot(R"({"currentLevel":7,"isVipLevel":true})");
    Character* c = Spawn(true);
    ASSERT_NE(c, nullptr);
    // -1 means that no colour was drawn, so for a VIP these two fields must not be used as list
    // indexes.
    EXPECT_EQ(c->look().topColor, -1);
    EXPECT_EQ(c->look().bottomColor, -1);
    // Her garments show the colours they were made in, not ones from the lists.
    for (Garment* g : c->topStyle) EXPECT_EQ(std::find(c->topsColor.begin(), c->topsColor.end(), g->Color()), c->topsColor.end());
    // Hair and eyes are still chosen for a VIP, so their indexes are valid.
    EXPECT_GE(c->look().hair, 0);
    EXPECT_GE(c->look().eyes, 0);
}

TEST_F(CharacterTest, SheWalksInAnnouncesHerselfSitsAndWaits) {
    Boot(R"({"currentLevel":4})");
    Character* c = Spawn();
    EXPECT_EQ(entered, 0);
    RunFor(CustomerFigure::kWalkInSeconds - 0.2);
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(cm->character_cam2->activeSelf());
    // The total is now 0.2 s past the end of the walk-in; the wait before it stopped 0.2 s short.
    RunFor(0.4);
    EXPECT_EQ(entered, 1);  // the end of the walk-in
    RunFor(CustomerFigure::kSitDownSeconds + 0.1);
    EXPECT_TRUE(cm->character_cam2->activeSelf());  // sat down: the seated shot
    EXPECT_FALSE(cm->character_cam1->activeSelf());
    EXPECT_EQ(State(c), "Seated");
    // A long stay in the seat must not announce her a second time.
    RunFor(10.0);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(State(c), "Seated");
}

TEST_F(CharacterTest, WhenTheNextCustomerIsDueSheHopsWithConfettiAndWalksOut) {
    Boot(R"({"currentLevel":4})");
    Character* c = Spawn();
    RunFor(CustomerFigure::kWalkInSeconds + CustomerFigure::kSitDownSeconds + 0.5);
    hub->OnHubEntered.Raise();
    RunFor(0.9);
    EXPECT_EQ(State(c), "Seated");  // she leaves after 1 s
    // 1.1 s after the hub event, just past the one-second delay.
    RunFor(0.2);
    EXPECT_EQ(State(c), "WalkOut");
    EXPECT_TRUE(cm->character_cam1->activeSelf());  // the standing shot
    RunFor(1.0);
    EXPECT_TRUE(confetti->activeSelf());
    // The handle is taken while she still exists. Once the walk-out ends, c points to a destroyed
    // figure and must not be used.
    engine::Handle<engine::GameObject> figure(&c->gameObject());
    RunFor(CustomerFigure::kWalkOutSeconds);
    EXPECT_FALSE(figure);  // gone at the end of the walk-out
    EXPECT_EQ(handler->CharacterCount(), 0);
}

TEST_F(CharacterTest, ACustomerFromAnEarlierDayGoesAtOnce) {
    Boot(R"({"currentLevel":6})");  // day 2
    Character* c = Spawn();
    engine::Handle<engine::GameObject> figure(&c->gameObject());
    RunFor(1.0);
    // The level has to change before the event is raised, so that she already belongs to an
    // earlier day when she hears it.
    Progress::Instance().SetCurrentLevel(7);  // day 3
    hub->OnHubEntered.Raise();
    EXPECT_EQ(handler->FirstCharacter(), nullptr);  // already on her way: the handler skips her
    rt->Step();
    EXPECT_FALSE(figure);
}

TEST_F(CharacterTest, TheHandlerSendsOutItsFirstFigureAfterASkippedOffer) {
    Boot(R"({"currentLevel":4})");
    Character* first = Spawn();
    handler->SpawnCharacter();  // a second customer behind her
    RunFor(CustomerFigure::kWalkInSeconds + CustomerFigure::kSitDownSeconds + 0.3);
    // Turned off by hand so that the later check can pass only if the skip itself brings the
    // standing shot back.
    cm->character_cam1->SetActive(false);
    handler->SkipCharacter();
    rt->Step();
    EXPECT_EQ(State(first), "SkipWalkOut");
    // The second customer is child 1 of the handler. Only the first figure may react to the skip.
    EXPECT_EQ(State(handler->transform().GetChild(1)->gameObject().GetComponent<Character>()), "Seated");
    EXPECT_TRUE(cm->character_cam1->activeSelf());
    RunFor(CustomerFigure::kSkipWalkOutSeconds + 0.2);
    EXPECT_EQ(handler->CharacterCount(), 1);
    EXPECT_FALSE(confetti->activeSelf());  // no happy hop after a skipped offer
}

TEST_F(CharacterTest, TheConfettiHidesThreeSecondsAfterTheFirstHappyMoment) {
    Boot(R"({"currentLevel":4})");
    handler->HappyConfetti();
    RunFor(2.0);
    // The second call, at 2 s, doesn't extend the first: the confetti is still on at 2.9 s and off
    // at 3.1 s. The second call's own three seconds end at 5 s, and the last check falls at 5.1 s.
    handler->HappyConfetti();
    RunFor(0.9);
    EXPECT_TRUE(confetti->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(confetti->activeSelf());  // the first callback
    RunFor(2.0);
    EXPECT_FALSE(confetti->activeSelf());  // the second hides it again
}
