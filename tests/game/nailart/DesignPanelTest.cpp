// The design choice panel in the game as built, reached from a record at the level under test
// with the earlier phases ended as their steps end them: the colours it offers for every
// customer request of the cycle and on VIP levels; the look of the three paid designs' cards
// (free, ticket, video) with the offers they announce; and the ticket-or-video gate of each paid
// design, tapped as a player taps it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/flow/GameFlow.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/StencilUiHandler.h"
#include "game/progress/Progress.h"
#include "game/services/AnalyticsSink.h"
#include "support/game/GameHarness.h"

namespace {

// The requested stencil colour of each level of the cycle (level k at index k - 1).
const char* const kRequestedColour[105] = {
    "White", "None", "Black", "DarkGreen", "White", "Orange", "DarkGreen", "White", "White", "None",
    "Red", "None", "Orange_Purple", "DarkGreen_Black", "Black", "Orange", "White", "Brown", "None", "White",
    "Red", "None", "Green_Yellow", "DarkGreen", "None", "Black", "None", "Orange_Purple", "SkyBlue", "Black_Purple",
    "DarkGreen_Black", "White", "White", "None", "Red", "Purple", "Black_Purple", "Green_Yellow", "Orange_Purple", "Red_White",
    "None", "Red", "Red_White", "Orange", "White_Pink", "Green_Yellow", "SkyBlue_Pink", "White", "Purple", "Red",
    "DarkGreen", "Pink", "None", "Orange_Purple", "White", "Black_Purple", "None", "None", "DarkGreen_Black", "Black_Purple",
    "White", "White", "Red", "Green_Yellow", "Black_Purple", "Black", "None", "White", "White_Pink", "DarkGreen",
    "None", "Black", "Red_White", "None", "DarkGreen_Black", "Orange", "Orange_Purple", "None", "None", "White_Pink",
    "DarkGreen", "Yellow_Orange_Red", "None", "Black", "Orange_Purple", "Red", "None", "None", "DarkGreen_Black", "White",
    "Orange", "Pink", "None", "None", "Red", "White_Pink", "Red_White", "None", "Orange", "Green_Yellow",
    "Orange_Purple", "None", "None", "LightGreen", "Red_White",
};
// The stencil colours by number.
const char* const kStencilColours[20] = {
    "None", "White", "Orange", "LightGreen", "Yellow", "SkyBlue", "Red", "Pink", "DarkGreen", "Black",
    "Purple", "Brown", "Yellow_Orange_Red", "Green_Yellow", "White_Pink", "SkyBlue_Pink", "Black_Purple",
    "DarkGreen_Black", "Orange_Purple", "Red_White",
};
const char* const kVipColours[8] = {"BlueTeal", "GreenBlueWhite", "PurpleBluePink", "PurpleYellowPink",
                                    "WhiteBlack", "WhiteTeal", "WhiteYellowOrange", "YellowRed"};
int ColourNumber(const std::string& name) {
    for (int n = 0; n < 20; ++n)
        if (name == kStencilColours[n]) return n;
    return -100;
}

std::string IdOf(engine::GameObject* entry) {
    engine::Transform* id = entry->transform().Find("id");
    return id ? id->gameObject().GetComponent<engine::Text>()->text : "";
}
std::shared_ptr<engine::Sprite> PictureOf(engine::GameObject* entry) {
    engine::Transform* img = entry->transform().Find("img");
    auto* image = img ? img->gameObject().GetComponent<engine::Image>() : nullptr;
    return image ? image->sprite : nullptr;
}

// A level brought to its open design panel.
struct Decorating {
    GameHarness game;
    PlayPhasesControl* phases = nullptr;
    StencilUiHandler* ui = nullptr;

    Decorating(const std::string& record, std::map<std::string, int> ints = {}, std::vector<std::string> args = {})
        : game({.storedProgress = record, .storedInts = std::move(ints), .gameArgs = std::move(args)}) {
        game.Start();
        if (game.Flow()->CurrentStateId() != GameState::Play) game.Flow()->_SwitchState(GameState::Play);
        phases = game.FindComponent<PlayPhasesControl>(true);
        EXPECT_TRUE(game.WaitUntil([&] { return phases->CurrentPhase().has_value(); }, 5.0));
        while (phases->CurrentPhase() && phases->CurrentPhase() != PlayPhase::Polishing) phases->_OnPhaseFinished();
        game.Wait(0.3);
        ui = game.FindComponent<StencilUiHandler>(true);
    }

    // The panel opened again for another customer (it reads the request when it opens).
    void Reopen() {
        ui->gameObject().SetActive(false);
        game.Step();
        ui->gameObject().SetActive(true);
        game.Step();
    }
    // The colour entries shown: each entry's id (or "" when hidden).
    std::vector<std::string> Colours() const {
        std::vector<std::string> out;
        for (engine::Transform* c : ui->color_content->transform().children())
            out.push_back(c->gameObject().activeSelf() ? IdOf(&c->gameObject()) : "");
        return out;
    }
    engine::GameObject* Colour(int i) const { return &ui->color_content->transform().GetChild(i)->gameObject(); }
};

std::vector<AnalyticsRecord> Events(const std::string& name, const std::string& location = {}) {
    std::vector<AnalyticsRecord> out;
    for (const AnalyticsRecord& r : AnalyticsSink::Instance().EventsNamed(name)) {
        const AnalyticsValue* at = r.params.Find("location");
        if (location.empty() || (at && *at == AnalyticsValue(location))) out.push_back(r);
    }
    return out;
}
// The designs the player started in this run, by their mini-mission names.
std::vector<std::string> DesignsStarted() {
    std::vector<std::string> out;
    for (const AnalyticsRecord& r : AnalyticsSink::Instance().EventsNamed("miniLevelStarted")) {
        const AnalyticsValue* name = r.params.Find("miniMissionName");
        const std::string tool = name ? std::get<std::string>(*name) : "";
        if (tool == "stencilpaint" || tool == "accessory" || tool == "marblePaint" || tool == "freePainting") out.push_back(tool);
    }
    return out;
}
}  // namespace

// Every request of the cycle: the "no colour" entry, the requested colour first, then distinct
// colours to nine in all, drawn from White to Orange_Purple, so that Red_White comes only when
// asked for.
TEST(DesignPanel, EveryRequestOfTheCycleIsOfferedItsColourFirstAndRedWhiteOnlyWhenAsked) {
    Decorating d(R"({"currentLevel":5})");
    ASSERT_NE(d.ui, nullptr);
    Progress& p = Progress::Instance();
    for (int level = 1; level <= 105; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        // Level 1 of the game has no panel; its request is met again as level 1 of the next cycle.
        p.SetCurrentLevel(level);
        p.SetLevelMultiplier(level == 1 ? 1 : 0);
        d.Reopen();
        d.ui->ShowStencilPanel();  // the stencil card's tap
        const std::vector<std::string> ids = d.Colours();
        ASSERT_EQ(ids.size(), 10u);
        EXPECT_EQ(ids[0], "-1");
        const std::string asked = kRequestedColour[level - 1];
        std::set<int> offered;
        for (int i = 1; i < 10; ++i) {
            ASSERT_NE(ids[static_cast<size_t>(i)], "") << "entry " << i << " is hidden";
            const int n = std::stoi(ids[static_cast<size_t>(i)]);
            EXPECT_TRUE(offered.insert(n).second) << "colour " << n << " offered twice";
            EXPECT_GE(n, 1);
            EXPECT_LE(n, asked == "Red_White" && i == 1 ? 19 : 18) << "entry " << i;
        }
        if (asked != "None") {
            EXPECT_EQ(ids[1], std::to_string(ColourNumber(asked)));
            EXPECT_EQ(PictureOf(d.Colour(1)), engine::Resources::Load<engine::Sprite>("Prefab/Stencil/BottleImages/" + asked));
        }
        EXPECT_EQ(offered.count(19), asked == "Red_White" ? 1u : 0u);
    }
}

TEST(DesignPanel, AVipLevelOffersTheEightVipColoursInOrder) {
    Decorating d(R"({"currentLevel":7,"isVipLevel":true,"currentVipLevel":1})");
    ASSERT_NE(d.ui, nullptr);
    d.ui->ShowStencilPanel();
    EXPECT_EQ(d.Colours(), (std::vector<std::string>{"-1", "0", "1", "2", "3", "4", "5", "6", "7", ""}));
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(PictureOf(d.Colour(i)),
                  engine::Resources::Load<engine::Sprite>(std::string("Prefab/Stencil/VipBottleImages/") + kVipColours[i - 1]))
            << kVipColours[i - 1];
}

namespace {
// The three paid designs: their card on the panel, the ticket counter, what their offers are
// called, and the mini-mission a start sends.
struct PaidDesign {
    const char* card;
    const char* ticket;
    const char* awardType;  // of the card's offer
    const char* location;
    const char* clickedType;  // of the press and the watched video
    const char* started;
    int32_t selected;  // SelectedLevelInPolishing once started
};
const PaidDesign kDesigns[] = {
    {"accessories_panle", "openAccessories", "showAccessory", "openAccessories", "showAccessory", "accessory", 2},
    {"freePaintingSlot", "FreePainting", "freePainting", "openfreePainting", "FreePainting", "freePainting", 4},
    {"marblePaintSlot", "openMarble", "marblePaint", "openMarble", "marblePaint", "marblePaint", 3},
};
std::string CardPath(const PaidDesign& design) { return std::string("DesignPanel/panel_choices/row/") + design.card; }
AnalyticsParams OfferParams(const char* type, const char* name, const char* location, int64_t ready) {
    return {{"lastMissionID", 5}, {"awardType", type}, {"awardName", name}, {"location", location}, {"adReady", ready}};
}
AnalyticsParams WatchedParams(const char* type, const char* name, const char* location) {
    return {{"lastMissionID", 5}, {"awardType", type}, {"awardName", name}, {"location", location}, {"amount", 1}};
}
// The card's price corner: 0 the price badge, 1 the video's ring, 2 the VIP crown, 3 the ticket's ring.
bool Mark(engine::GameObject* slot, int child) { return slot->transform().GetChild(child)->gameObject().activeSelf(); }
}  // namespace

// Each paid design's card: free on a VIP level, a ticket mark while its counter is above 0, and
// otherwise (0 or below) the video mark with an offer announced, pressable only while a video is
// ready.
TEST(DesignPanel, EachPaidDesignsCardShowsItsTicketItsVideoOrNothingToPay) {
    struct Case {
        const char* what;
        bool vip;
        int tickets;
        const char* ads;
        const char* look;  // "free", "ticket", "video"
        bool pressable;
    };
    const Case cases[] = {
        {"a VIP level", true, 0, "ads=unavailable", "free", true},
        {"one ticket", false, 1, "ads=unavailable", "ticket", true},
        {"no ticket, a video ready", false, 0, "ads=instant", "video", true},
        {"no ticket, no video", false, 0, "ads=unavailable", "video", false},
        {"a counter below zero", false, -1, "ads=instant", "video", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, int> tickets;
        for (const PaidDesign& design : kDesigns) tickets[design.ticket] = c.tickets;
        Decorating d(c.vip ? R"({"currentLevel":5,"isVipLevel":true,"currentVipLevel":1})" : R"({"currentLevel":5})", tickets, {c.ads});
        for (const PaidDesign& design : kDesigns) {
            SCOPED_TRACE(design.card);
            engine::GameObject* card = d.game.Find(CardPath(design));
            ASSERT_NE(card, nullptr);
            engine::GameObject* slot = d.game.Find(CardPath(design) + "/slot");
            ASSERT_NE(slot, nullptr);
            const std::string look = c.look;
            const bool freePainting = std::string(design.card) == "freePaintingSlot";
            EXPECT_EQ(Mark(slot, 1), look == "video") << "video mark";
            EXPECT_EQ(Mark(slot, 3), look == "ticket") << "ticket mark";
            if (freePainting) {
                EXPECT_EQ(Mark(slot, 2), look == "free") << "VIP mark";
            }
            EXPECT_EQ(card->GetComponent<engine::Button>()->interactable, c.pressable);
            const auto offers = Events("rvImpression", design.location);
            if (look == "video") {
                ASSERT_EQ(offers.size(), 1u);
                EXPECT_EQ(offers[0].params.ToJson(),
                          OfferParams(design.awardType, design.awardType, design.location, c.pressable ? 1 : 0).ToJson());
            } else {
                EXPECT_TRUE(offers.empty());
            }
        }
        // Nothing is spent by showing the panel.
        for (const PaidDesign& design : kDesigns) EXPECT_EQ(engine::PlayerPrefs::GetInt(design.ticket), c.tickets);
    }
}

// The gate of each paid design, tapped: a ticket opens it and is used up; without one (a counter
// at 0 or below) the tap asks for a video and opens the design only when the video pays; the
// counter never goes below what it was; a VIP level opens it for nothing.
TEST(DesignPanel, APaidDesignOpensForATicketOrAWatchedVideoAndNeverForNothing) {
    struct Case {
        const char* what;
        bool vip;
        int tickets;
        const char* ads;
        bool opens;
        int ticketsAfter;
        bool asksForVideo;
    };
    const Case cases[] = {
        {"one ticket", false, 1, "ads=decline", true, 0, false},
        {"no ticket, the video declined", false, 0, "ads=decline", false, 0, true},
        {"no ticket, the video watched", false, 0, "ads=instant", true, 0, true},
        {"a counter below zero, the video declined", false, -1, "ads=decline", false, -1, true},
        {"a VIP level", true, 0, "ads=decline", true, 0, false},
    };
    for (const PaidDesign& design : kDesigns)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << design.card << ", " << c.what);
            Decorating d(c.vip ? R"({"currentLevel":5,"isVipLevel":true,"currentVipLevel":1})" : R"({"currentLevel":5})",
                         {{design.ticket, c.tickets}}, {c.ads});
            const int32_t miniLevel = Progress::Instance().CurrentMiniLevel();
            ASSERT_TRUE(d.game.TapUi(CardPath(design)));
            d.game.Wait(0.3);
            EXPECT_EQ(DesignsStarted(), c.opens ? std::vector<std::string>{design.started} : std::vector<std::string>{});
            if (c.opens) {
                // The design's start is its own step of the level, counted on from the steps before.
                const std::vector<AnalyticsRecord> starts = AnalyticsSink::Instance().EventsNamed("miniLevelStarted");
                ASSERT_FALSE(starts.empty());
                EXPECT_EQ(*starts.back().params.Find("miniMissionID"), AnalyticsValue(int64_t{miniLevel + 1}));
                EXPECT_EQ(Progress::Instance().SelectedLevelInPolishing(), design.selected);
            }
            EXPECT_EQ(d.game.Find("DesignPanel/panel_choices") != nullptr, !c.opens) << "the choice of designs";
            EXPECT_EQ(engine::PlayerPrefs::GetInt(design.ticket), c.ticketsAfter);
            const auto clicked = Events("rvClicked", design.location);
            const auto watched = Events("rvWatched", design.location);
            ASSERT_EQ(clicked.size(), c.asksForVideo ? 1u : 0u);
            ASSERT_EQ(watched.size(), c.asksForVideo && c.opens ? 1u : 0u);
            if (!clicked.empty()) {
                EXPECT_EQ(clicked[0].params.ToJson(), OfferParams(design.clickedType, design.awardType, design.location, 1).ToJson());
            }
            if (!watched.empty()) {
                EXPECT_EQ(watched[0].params.ToJson(), WatchedParams(design.clickedType, design.awardType, design.location).ToJson());
            }
        }
}

// Free painting's own answer to a declined video: the offer is shown again, and the choice stays.
TEST(DesignPanel, ADeclinedFreePaintingVideoOffersItAgain) {
    Decorating d(R"({"currentLevel":5})", {}, {"ads=decline"});
    ASSERT_EQ(Events("rvImpression", "openfreePainting").size(), 1u);  // the card's own offer
    ASSERT_TRUE(d.game.TapUi(CardPath(kDesigns[1])));
    d.game.Wait(0.3);
    const auto offers = Events("rvImpression", "openfreePainting");
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[1].params.ToJson(), OfferParams("freePainting", "freePainting", "openfreePainting", 1).ToJson());
    EXPECT_TRUE(d.game.Find("DesignPanel/panel_choices") != nullptr);
    EXPECT_TRUE(d.game.Find(CardPath(kDesigns[1]))->GetComponent<engine::Button>()->interactable);
}
