// The design panel as a player meets it: the four design cards inside the screen and below the
// panel's title, each showing its picture; every sheet answers a touch from its first frame and
// shows its own title from that frame on. Autoplay brings the level to the panel and steps aside.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/Autoplay.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/services/AbTest.h"
#include "support/game/GameHarness.h"

namespace {
const char* const kCards[] = {"btn_stencil", "accessories_panle", "marblePaintSlot", "freePaintingSlot"};

bool Visible(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

engine::UiRect RectOf(GameHarness& game, const std::string& path) {
    engine::Ui::UpdateLayout();
    return game.Find(path)->GetComponent<engine::RectTransform>()->screenRect();
}

bool Apart(const engine::UiRect& a, const engine::UiRect& b) {
    const engine::UiRect both = a.Intersect(b);
    return both.width <= 0.0f || both.height <= 0.0f;
}

bool Inside(const engine::UiRect& inner, const engine::UiRect& outer) {
    return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() && inner.yMax() <= outer.yMax();
}

// A level brought to the design panel with every design open (tickets for the paid ones).
struct AtThePanel {
    GameHarness game;
    explicit AtThePanel(const std::string& record, std::vector<std::string> args = {}, bool render = false)
        : game({.storedProgress = record,
                .storedInts = {{"openAccessories", 3}, {"openMarble", 3}, {"FreePainting", 3}},
                .render = render,
                .gameArgs = Args(std::move(args))}) {
        game.Start();
        auto* phases = game.FindComponent<PlayPhasesControl>(true);
        EXPECT_TRUE(game.WaitUntil([&] { return phases->CurrentPhase() == PlayPhase::Polishing; }, 300.0));
        game.FindComponent<AutoplayDriver>(true)->SetEnabled(false);
        game.Wait(0.3);
    }
    static std::vector<std::string> Args(std::vector<std::string> more) {
        more.insert(more.begin(), {"autoplay", "autoplay-vip=0"});
        return more;
    }
    // Active charms beside the nail.
    int CharmsOut() {
        int n = 0;
        if (auto* step = game.FindComponent<StencilStepHandler>(true))
            for (engine::GameObject* a : step->accessories) n += a && a->activeInHierarchy() ? 1 : 0;
        return n;
    }
};

// The record of a level past the third with the marble design open: the marble schedule's
// counter at 3 makes it available.
constexpr const char* kAllDesigns = R"({"currentLevel":8,"marble_paint_progress":3,"is_marbleAvailable":true})";
}  // namespace

TEST(DesignPanel, TheFourCardsSitInsideTheScreenBelowTheTitleEachWithItsPicture) {
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / ("nailsalon-cards-" + std::to_string(::getpid()) + ".png");
    for (const char* language : {"en", "ja", "zh-Hans"}) {
        SCOPED_TRACE(language);
        AtThePanel at(kAllDesigns, {std::string("language=") + language}, true);
        GameHarness& game = at.game;
        ASSERT_TRUE(Visible(game, "DesignPanel/panel_choices"));
        const engine::UiRect screen{0, 0, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
        const engine::UiRect panel = RectOf(game, "DesignPanel/panel_choices");
        const engine::UiRect title = RectOf(game, "DesignPanel/panel_choices/title");
        EXPECT_TRUE(Inside(panel, screen));
        ASSERT_TRUE(game.Screenshot(shot));
        const engine::Bitmap frame = engine::LoadPng(shot);
        ASSERT_FALSE(frame.empty());
        std::vector<engine::UiRect> cards;
        for (const char* card : kCards) {
            const std::string path = std::string("DesignPanel/panel_choices/row/") + card;
            SCOPED_TRACE(card);
            ASSERT_TRUE(Visible(game, path));
            const engine::UiRect r = RectOf(game, path);
            EXPECT_TRUE(Inside(r, panel)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
            EXPECT_TRUE(Apart(r, title));
            for (const engine::UiRect& other : cards) EXPECT_TRUE(Apart(r, other));
            cards.push_back(r);

            // Its picture shows: the middle of the picture's place is not the card's own face
            // colour nor the cream under the picture, but something drawn there.
            const engine::UiRect art = RectOf(game, path + "/disc/art");
            int drawn = 0, total = 0;
            for (int y = static_cast<int>(art.yMin() + art.height * 0.25f); y < static_cast<int>(art.yMax() - art.height * 0.25f); ++y)
                for (int x = static_cast<int>(art.xMin() + art.width * 0.25f); x < static_cast<int>(art.xMax() - art.width * 0.25f); ++x) {
                    const glm::vec3 p = glm::vec3(frame.Pixel(x, y));
                    ++total;
                    drawn += glm::distance(p, glm::vec3(255, 250, 244)) > 40.0f ? 1 : 0;
                }
            EXPECT_GT(drawn, total / 2) << "the card's picture is missing";
        }
    }
    std::error_code ec;
    std::filesystem::remove(shot, ec);
}

TEST(DesignPanel, TheColourSheetShowsItsOwnTitleFromItsFirstFrame) {
    AtThePanel at(R"({"currentLevel":5})");
    GameHarness& game = at.game;
    ASSERT_TRUE(game.TapUi("DesignPanel/panel_choices/row/accessories_panle"));
    // Frame by frame from the tap: whenever the colour list shows, its title is the colour one.
    for (int frame = 0; frame < 30; ++frame) {
        if (Visible(game, "DesignPanel/panel_pickers/panel_color")) {
            EXPECT_TRUE(Visible(game, "DesignPanel/panel_pickers/tab2")) << frame;
            EXPECT_FALSE(Visible(game, "DesignPanel/panel_pickers/tab1")) << frame;
        }
        game.Step();
    }
    EXPECT_TRUE(Visible(game, "DesignPanel/panel_pickers/panel_color"));
}

// The charm sheet takes a tap on the very frame it comes up: after no base colour, after a base
// colour is brushed on, and straight away when the powder was a glow one (no colour sheet then).
TEST(DesignPanel, TheCharmSheetTakesATapTheMomentItShows) {
    enum class Way { NoColour, Painted, Glow };
    for (Way way : {Way::NoColour, Way::Painted, Way::Glow}) {
        SCOPED_TRACE(way == Way::NoColour ? "without a base colour" : way == Way::Painted ? "after painting a base colour" : "after a glow powder");
        AtThePanel at(R"({"currentLevel":5})");
        GameHarness& game = at.game;
        if (way == Way::Glow) AbTest::Instance().pickedGlowPoder = true;
        ASSERT_TRUE(game.TapUi("DesignPanel/panel_choices/row/accessories_panle"));
        const std::string sheet = "DesignPanel/panel_pickers/panel_accessory";
        if (way != Way::Glow) {
            ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, "DesignPanel/panel_pickers/panel_color/color_content/color1"); }, 2.0));
            game.Wait(0.2);
            ASSERT_TRUE(game.TapUi(std::string("DesignPanel/panel_pickers/panel_color/color_content/") + (way == Way::Painted ? "color1" : "color0")));
            for (int stroke = 0; way == Way::Painted && stroke < 20 && !Visible(game, sheet); ++stroke) {
                const glm::vec2 c = game.Centre();
                game.Drag(c + glm::vec2(0, 150), c - glm::vec2(0, 150), 0.5);
                game.Step();
            }
        }
        ASSERT_TRUE(game.WaitUntil([&] { return Visible(game, sheet); }, 5.0));
        ASSERT_EQ(at.CharmsOut(), 0);
        ASSERT_TRUE(game.TapUi(sheet + "/content_normalAccessories/accessory0"));
        EXPECT_EQ(at.CharmsOut(), 1);
        EXPECT_FALSE(Visible(game, sheet));
        AbTest::Instance().pickedGlowPoder = false;
    }
}
