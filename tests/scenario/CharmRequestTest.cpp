// Every customer who asks for a charm can be served: for each charm request of the request
// table, in the first and the second cycle, and on the VIP visits the schedule allows at those
// levels, the player opens the charms, finds the requested charm in the list, taps it, drags it
// onto the nail and earns the star; the charm beside the nail, on the nail and on the five
// fingers is the one whose picture was tapped, and the customer's request shows that same
// charm. A charm other than the one asked for lands as tapped and earns nothing. One run serves
// the visits in turn, each level entered from the record as it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharmTestKit.h"
#include "game/progress/Config.h"

namespace {
using namespace charmtest;

struct Visit {
    int level;
    int cycle;
    bool vip;
    bool otherCharm = false;  // the player taps a charm she did not ask for
};

const CustomerRequestColorMixTest& RequestOf(int level) {
    return Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC[static_cast<size_t>(level - 1)];
}

std::vector<Visit> CharmVisits() {
    std::vector<Visit> out;
    for (int cycle : {0, 1})
        for (int level = 1; level <= Config::TOTAL_LEVELS; ++level) {
            if (!RequestOf(level).isAccessoryInRequest) continue;
            out.push_back({level, cycle, false});
            // A VIP guest comes at the levels after which one can be scheduled (3, 7, 13, 17, ...).
            if (level % 10 == 3 || level % 10 == 7) out.push_back({level, cycle, true});
        }
    out.push_back({4, 0, false, true});
    out.push_back({27, 1, true, true});
    return out;
}

std::string Describe(const Visit& v) {
    return "level " + std::to_string(v.level) + " of cycle " + std::to_string(v.cycle + 1) + (v.vip ? ", VIP" : "") +
           (v.otherCharm ? ", another charm" : "");
}
}  // namespace

TEST(CharmRequests, EveryRequestedCharmIsListedPlacedAsTappedAndEarnsItsStar) {
    const std::vector<Visit> visits = CharmVisits();
    // Thirty frames a second are plenty for taps and drags, and halve the frames of 56 visits.
    GameHarness game({.storedProgress = R"({"currentLevel":4})", .storedInts = {{"openAccessories", 1000}}, .frameTime = 1.0 / 30.0});
    game.Start();
    for (const Visit& v : visits) {
        SCOPED_TRACE(Describe(v));
        const CustomerRequestColorMixTest& request = RequestOf(v.level);
        const int asked = CharmAssets::NumberOf(request.accessory);
        ASSERT_GE(asked, 0);
        const int number = v.otherCharm ? (asked + 7) % CharmAssets::kCharmCount : asked;
        Progress& p = Progress::Instance();
        p.SetCurrentLevel(v.level);
        p.SetLevelMultiplier(v.cycle);
        p.SetIS_VIP_LEVEL(v.vip);
        p.SelectedNailShape = request.nailShape;
        p.SelectedAccessory = Accessory::None;
        ReachDesignPanel(game);
        OpenCharmList(game);

        // The customer's request shows the charm she asked for, drawn from its model.
        auto* step = game.FindComponent<StencilStepHandler>(true);
        std::vector<engine::GameObject*>& charms = v.vip ? step->accessories_vip : step->accessories;
        ASSERT_GT(charms.size(), static_cast<size_t>(number));
        engine::GameObject* badge = game.Find("DesignPanel/customerRequestPanel/img_accessory");
        ASSERT_TRUE(badge && badge->activeInHierarchy());
        auto requestPicture = badge->GetComponent<engine::Image>()->sprite;
        ASSERT_NE(requestPicture, nullptr);
        EXPECT_LT(DifferenceFromModel(*requestPicture, ModelOf(*charms[static_cast<size_t>(asked)]->GetComponent<nailart::Accessory>())),
                  0.01f);

        // It is listed (first on a regular visit), and what is tapped comes to the nail.
        engine::GameObject* entry = EntryOf(game, number);
        ASSERT_NE(entry, nullptr) << "charm " << number << " is not listed";
        if (!v.vip && !v.otherCharm) {
            EXPECT_EQ(entry, &game.Find(kNormalList)->transform().GetChild(0)->gameObject());
        }
        auto tapped = PictureOf(*entry);
        ASSERT_NE(tapped, nullptr);
        auto* phases = game.FindComponent<PlayPhasesControl>(true);
        const int starsBefore = phases->starRatingCounter;
        Tap(game, *entry);
        game.Wait(0.2);
        nailart::Accessory* shown = ShownCharm(game);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->gameObject().name, std::to_string(number + 1));
        EXPECT_LT(DifferenceFromModel(*tapped, ModelOf(*shown)), 0.01f);

        ASSERT_TRUE(DragHome(game, *shown));
        auto* gameplay = game.FindComponent<GameplayState>(true);
        ASSERT_TRUE(game.WaitUntil([&] { return gameplay->CurrentPlayState() == PlayState::RewardPhases; }, 5.0));
        EXPECT_EQ(phases->starRatingCounter, starsBefore + (v.otherCharm ? 0 : 1));
        if (!v.otherCharm) {
            EXPECT_EQ(p.SelectedAccessory, request.accessory);
        }

        // The five fingers wear the same charm.
        ASSERT_EQ(step->fingerAccessories.size(), 5u);
        for (auto& copy : step->fingerAccessories) {
            ASSERT_NE(copy.Get(), nullptr);
            EXPECT_LT(DifferenceFromModel(*tapped, *copy.Get()), 0.01f);
        }
        EndRewards(game);
    }
}
