// Whom the player serves and what she asked for: from a new player's very first level, and from
// the hub with a customer seated, the level opens with the request card (her face with her skin,
// the picture the hub's bubble showed, its name), which then (or at the first touch) docks as a
// badge in the top right corner for the rest of the level, steps aside while a step shows the
// request its own way, and never takes a touch.
#include <gtest/gtest.h>

#include "RewardTestKit.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/phases/RequestCard.h"
#include "game/progress/Progress.h"
#include "engine/ui/Sprite.h"
#include "support/game/GameHarness.h"

namespace {
bool Visible(engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }

constexpr double kUntilDocked = RequestCard::kDelay + RequestCard::kPopSeconds + RequestCard::kShowSeconds + RequestCard::kFlySeconds;

// The picture the hub's bubble shows now.
std::shared_ptr<engine::Sprite> HubRequestPicture(GameHarness& game) {
    for (const char* name : {"img_nail", "img_powder", "img_accessory", "img_mixing"})
        if (engine::GameObject* img = game.Find(std::string("HubCanvas/HubUi/customerRequest/backgrnd/") + name))
            if (img->activeInHierarchy()) return img->GetComponent<engine::Image>()->sprite;
    return nullptr;
}

void ExpectDockedTopRight(GameHarness& game, RequestCard& card) {
    ASSERT_TRUE(Visible(card.badge));
    EXPECT_FALSE(Visible(card.card));
    engine::Ui::UpdateLayout();
    const engine::UiRect r = card.badge->screenRect();
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    EXPECT_GE(r.xMin(), 0.6f * w);
    EXPECT_LE(r.xMax(), w);
    EXPECT_GE(r.yMin(), 0.55f * h);
    EXPECT_LE(r.yMax(), h);
    EXPECT_EQ(card.badgePicture->sprite, card.requestPicture());
    (void)game;
}

// The colour in the middle of a portrait's face (cheeks and eyes aside).
glm::vec3 FaceColour(const engine::Sprite& portrait) {
    const auto& px = portrait.texture->pixels();
    const int w = portrait.texture->width(), h = portrait.texture->height();
    const size_t i = (static_cast<size_t>(h / 2 - 10) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4;  // rows from the bottom
    return glm::vec3(px[i], px[i + 1], px[i + 2]) / 255.0f;
}

// Nothing of the card or its badge stands in the way of a touch.
void ExpectTouchesPass(RequestCard& card) {
    for (auto* g : card.gameObject().GetComponentsInChildren<engine::Graphic>(true)) EXPECT_FALSE(g->raycastTarget) << g->gameObject().name;
}
}  // namespace

TEST(RequestCard, ANewPlayersFirstLevelOpensWithWhomSheServesAndWhatSheAskedFor) {
    GameHarness game({.storedProgress = R"({})"});
    game.Start();
    auto* card = game.FindComponent<RequestCard>(true);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(game.WaitUntil([&] { return Visible(card->card); }, 2.0));
    game.Wait(RequestCard::kPopSeconds + 0.2);
    EXPECT_NE(card->portrait->sprite, nullptr);
    // Level 1's customer asks for oval nails.
    EXPECT_EQ(card->requestPicture(), engine::Resources::Load<engine::Sprite>("Prefab/CustomerRequestNails/Oval"));
    EXPECT_EQ(card->caption->text, "Oval nails");
    ExpectTouchesPass(*card);

    game.Wait(kUntilDocked);
    ExpectDockedTopRight(game, *card);
    ExpectTouchesPass(*card);
}

TEST(RequestCard, FromTheHubTheCardShowsTheSeatedCustomersRequestAndLeavesWithTheLevel) {
    const std::pair<const char*, const char*> levels[] = {{R"({"currentLevel":4})", "en"}, {R"({"currentLevel":8})", "ja"}};
    for (auto [record, language] : levels) {
        SCOPED_TRACE(record);
        GameHarness game({.storedProgress = std::string(record), .gameArgs = {std::string("language=") + language}});
        game.Start();
        ASSERT_TRUE(game.WaitUntil([&] { return game.Find("tapToStart") != nullptr; }, 10.0));
        game.Wait(0.2);
        const auto asked = HubRequestPicture(game);
        ASSERT_NE(asked, nullptr);
        ASSERT_TRUE(game.TapUi("tapToStart"));
        auto* card = game.FindComponent<RequestCard>(true);
        ASSERT_TRUE(game.WaitUntil([&] { return Visible(card->card); }, 2.0));
        EXPECT_EQ(card->requestPicture(), asked);
        EXPECT_FALSE(card->caption->text.empty());
        // Her face on the card has the skin of the hand the player works on.
        const glm::vec4 skin = card->skinColors.at(static_cast<size_t>(Progress::Instance().skinColorForNextCharacter));
        EXPECT_LT(glm::distance(FaceColour(*card->portrait->sprite), glm::vec3(skin)), 0.12f);
        // The player starts work: the card makes way at her first touch.
        game.Wait(0.5);
        ASSERT_EQ(card->stage(), RequestCard::Stage::Shown);
        game.Tap({5.0f, 5.0f});
        EXPECT_EQ(card->stage(), RequestCard::Stage::Flying);
        game.Wait(RequestCard::kFlySeconds + 0.1);
        ExpectDockedTopRight(game, *card);

        // A step showing the request its own way (the powder panel's bubble, the design step's
        // badge) takes its place while it shows, then gives it back.
        ASSERT_EQ(card->stepBadges.size(), 2u);
        for (engine::GameObject* other : card->stepBadges) {
            ASSERT_NE(other, nullptr);
            std::vector<std::pair<engine::GameObject*, bool>> was;
            for (engine::Transform* t = &other->transform(); t; t = t->parent()) was.push_back({&t->gameObject(), t->gameObject().activeSelf()});
            for (auto it = was.rbegin(); it != was.rend(); ++it) it->first->SetActive(true);  // from the top down
            game.Step();
            EXPECT_FALSE(Visible(card->badge)) << other->name;
            for (auto it = was.begin(); it != was.end(); ++it) it->first->SetActive(it->second);
            game.Step();
            EXPECT_TRUE(Visible(card->badge)) << other->name;
        }

        // With the hands-on steps over, neither card nor badge stays on the reward screens.
        auto* phases = game.FindComponent<PlayPhasesControl>(true);
        while (phases->CurrentPhase().has_value()) phases->_OnPhaseFinished();
        game.Step();
        EXPECT_FALSE(Visible(card->badge));
        EXPECT_FALSE(Visible(card->card));
    }
}
