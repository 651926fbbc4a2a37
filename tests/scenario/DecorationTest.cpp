// The decoration phase played by hand: the level is brought to the design panel by autoplay, which
// then steps aside, and the test taps and drags like a player through each design, looking at the
// panel, the nail's colour, the painted texture, the tickets and the analytics it leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "engine/fluid/Fluid.h"
#include "engine/paint/Paint.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/Autoplay.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameplayState.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/nailart/Accessory.h"
#include "game/nailart/StencilPeelView.h"
#include "game/nailart/StencilStepHandler.h"
#include "game/progress/Config.h"
#include "game/progress/Progress.h"
#include "support/game/GameHarness.h"

namespace {
using nlohmann::json;

std::vector<json> Events(GameHarness& game, const std::string& name) {
    std::vector<json> out;
    std::ifstream in(game.dataDir() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        json e = json::parse(line);
        if (e["event"] == name) out.push_back(e["params"]);
    }
    return out;
}

bool Visible(GameHarness& game, const char* path) {
    engine::GameObject* obj = game.Find(path);
    return obj && obj->activeInHierarchy();
}

// A level brought to its open design panel; autoplay is then switched off.
struct Decorating {
    GameHarness game;
    StencilStepHandler* step = nullptr;
    PlayPhasesControl* phases = nullptr;

    explicit Decorating(const std::string& record, std::map<std::string, int> ints = {})
        : game({.storedProgress = record, .storedInts = std::move(ints), .gameArgs = {"autoplay", "autoplay-vip=0"}}) {
        game.Start();
        phases = game.FindComponent<PlayPhasesControl>(true);
        EXPECT_TRUE(game.WaitUntil([&] { return phases->CurrentPhase() == PlayPhase::Polishing; }, 300.0));
        game.FindComponent<AutoplayDriver>(true)->SetEnabled(false);
        game.Wait(0.3);
        step = game.FindComponent<StencilStepHandler>(true);
    }

    // Taps the entry of a picker whose id reads `id`.
    bool TapEntry(const char* container, const std::string& id) {
        engine::GameObject* root = game.Find(container);
        if (!root) return false;
        for (int i = 0; i < root->transform().childCount(); ++i) {
            engine::GameObject& entry = root->transform().GetChild(i)->gameObject();
            if (!entry.activeInHierarchy() || entry.destroyRequested()) continue;
            engine::Transform* text = entry.transform().Find("id");
            if (text && text->gameObject().GetComponent<engine::Text>()->text == id) {
                engine::Ui::UpdateLayout();
                game.Tap(entry.GetComponent<engine::RectTransform>()->screenRect().center());
                return true;
            }
        }
        return false;
    }

    glm::vec2 ScreenOf(glm::vec3 world) const {
        glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // A swipe down the middle of the view.
    void SwipeDown() {
        glm::vec2 c = game.Centre();
        game.Drag(c + glm::vec2(0, 150), c - glm::vec2(0, 150), 0.5);
        game.Wait(0.1);
    }

    // The level's hands-on part is over: the reward screens follow (or the level has left Play).
    bool LevelLeftPlay(double timeout = 20.0) {
        auto* gameplay = game.FindComponent<GameplayState>(true);
        return game.WaitUntil(
            [&] {
                return game.Flow()->CurrentStateId() != GameState::Play ||
                       (gameplay && gameplay->CurrentPlayState() == PlayState::RewardPhases);
            },
            timeout);
    }

    float LayerAmount() const {
        engine::MeshRenderer* layer = step->NailLayer();
        return layer && layer->sharedMaterial() ? layer->sharedMaterial()->GetFloat("_Amount") : -1.0f;
    }
};

// The first level at or after `from` whose customer asks for an accessory.
int LevelAskingForAccessory(int from) {
    for (int level = from; level <= 105; ++level)
        if (Config::CUSTOMER_REQUESTS_ColorMixTest_GroupC[static_cast<size_t>(level - 1)].isAccessoryInRequest) return level;
    return -1;
}
}  // namespace

TEST(Decoration, AStencilPatternIsBrushedOnThenPeeledAndTheDesignIsCounted) {
    Decorating d(R"({"currentLevel":5})");
    ASSERT_TRUE(Visible(d.game, "DesignPanel/panel_choices"));
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_choices/row/btn_stencil"));
    d.game.Wait(0.3);
    ASSERT_TRUE(Visible(d.game, "DesignPanel/panel_pickers/panel_pattern"));

    // The plain design comes first and preselected; every pattern is listed once.
    engine::GameObject* patterns = d.game.Find("DesignPanel/panel_pickers/panel_pattern/pattern_content");
    std::vector<std::string> ids;
    for (int i = 0; i < patterns->transform().childCount(); ++i) {
        engine::GameObject& item = patterns->transform().GetChild(i)->gameObject();
        if (item.destroyRequested()) continue;
        ids.push_back(item.transform().Find("id")->gameObject().GetComponent<engine::Text>()->text);
    }
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "0");
    std::vector<std::string> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());

    ASSERT_TRUE(d.TapEntry("DesignPanel/panel_pickers/panel_pattern/pattern_content", "3"));
    d.game.Wait(0.2);
    EXPECT_EQ(d.step->selectedStencilIndex, 3);
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_pickers/panel_pattern/btn_next"));
    d.game.Wait(0.2);
    ASSERT_TRUE(Visible(d.game, "DesignPanel/panel_pickers/panel_color"));
    // Entry 0 is "no colour"; entry 1 onwards are colours.
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_pickers/panel_color/color_content/color1"));
    EXPECT_FLOAT_EQ(d.LayerAmount(), 1.0f);  // nothing shows before the stroke
    ASSERT_TRUE(d.game.WaitUntil([&] { return Visible(d.game, "DesignPanel/tutorialHand"); }, 3.0));

    // A stroke down a fifth of the view is not enough; the second hands over to autocompletion.
    d.SwipeDown();
    EXPECT_GT(d.LayerAmount(), 0.0f);
    d.SwipeDown();
    ASSERT_TRUE(d.game.WaitUntil([&] { return d.LayerAmount() == 0.0f; }, 3.0));

    // Then the sheet lifts; one swipe peels it and it flies away; the phase ends a second later.
    engine::GameObject* sheet = d.step->newSelectedSTencil.Get();
    ASSERT_NE(sheet, nullptr);
    auto* peel = sheet->GetComponent<StencilPeelView>();
    ASSERT_TRUE(d.game.WaitUntil([&] { return peel->peeling(); }, 3.0));
    d.SwipeDown();
    ASSERT_TRUE(d.game.WaitUntil([&] { return d.step->newSelectedSTencil.Get() == nullptr || peel->flyingAway(); }, 3.0));
    ASSERT_TRUE(d.LevelLeftPlay());

    auto started = Events(d.game, "miniLevelStarted");
    auto completed = Events(d.game, "miniLevelCompleted");
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back()["miniMissionName"], "stencilpaint");
    EXPECT_EQ(completed.back()["miniMissionName"], "stencilpaint");
    EXPECT_EQ(Progress::Instance().SelectedLevelInPolishing(), 1);
}

TEST(Decoration, TheNoColourEntryEndsThePlainStencilAtOnce) {
    Decorating d(R"({"currentLevel":5})");
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_choices/row/btn_stencil"));
    d.game.Wait(0.2);
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_pickers/panel_pattern/btn_next"));
    d.game.Wait(0.2);
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_pickers/panel_color/color_content/color0"));
    EXPECT_TRUE(d.LevelLeftPlay(1.0));
    EXPECT_FLOAT_EQ(d.LayerAmount(), 1.0f);
}

TEST(Decoration, ATicketOpensTheCharmsAndTheRequestedCharmEarnsAStar) {
    const int level = LevelAskingForAccessory(4);
    ASSERT_GT(level, 0);
    Decorating d(R"({"currentLevel":)" + std::to_string(level) + "}", {{"openAccessories", 1}});
    const int starsBefore = d.phases->starRatingCounter;
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_choices/row/accessories_panle"));
    d.game.Wait(0.4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("openAccessories"), 0);
    EXPECT_TRUE(Events(d.game, "rvClicked").empty());  // the ticket, not a video
    // No base colour: straight to the charms, the requested one listed first.
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_pickers/panel_color/color_content/color0"));
    d.game.Wait(0.2);
    ASSERT_TRUE(Visible(d.game, "DesignPanel/panel_pickers/panel_accessory"));
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_pickers/panel_accessory/content_normalAccessories/accessory0"));
    d.game.Wait(0.2);

    nailart::Accessory* charm = nullptr;
    for (engine::GameObject* a : d.step->accessories)
        if (a->activeInHierarchy()) charm = a->GetComponent<nailart::Accessory>();
    ASSERT_NE(charm, nullptr);
    ASSERT_NE(charm->targetPos, nullptr);
    // Dropped far from the spot it stays where it was left; dragged onto the spot it snaps in.
    const glm::vec2 from = d.ScreenOf(charm->transform().position());
    d.game.Drag(from, from + glm::vec2(-60, 40), 0.3);
    d.game.Wait(0.3);
    EXPECT_FALSE(charm->isTargetFound());
    const glm::vec2 at = d.ScreenOf(charm->transform().position());
    d.game.Drag(at, d.ScreenOf(charm->targetPos->position()), 0.6);
    ASSERT_TRUE(d.game.WaitUntil([&] { return charm->isPlaced(); }, 3.0));
    EXPECT_LT(glm::distance(charm->transform().position(), charm->targetPos->position()), 1e-4f);
    ASSERT_TRUE(d.LevelLeftPlay(4.0));
    EXPECT_EQ(d.phases->starRatingCounter, starsBefore + 1);
    EXPECT_EQ(Events(d.game, "miniLevelCompleted").back()["miniMissionName"], "accessory");
}

TEST(Decoration, FreePaintingColoursTheNailAlongTheStrokeAndTheBlurSoftensIt) {
    Decorating d(R"({"currentLevel":5})", {{"FreePainting", 1}});
    ASSERT_TRUE(d.game.TapUi("DesignPanel/panel_choices/row/freePaintingSlot"));
    d.game.Wait(1.5);  // the camera settles on the painting shot
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FreePainting"), 0);
    ASSERT_NE(d.step->nailModel, nullptr);
    auto* texture = d.step->nailModel->GetComponent<engine::PaintableTexture>();
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->activated());
    const engine::Bitmap clean = texture->ReadPixels();
    ASSERT_FALSE(clean.empty());

    // A stroke across the middle of the nail; the hits say where on the nail it landed.
    std::vector<glm::vec2> hits;
    engine::Subscription onHit = engine::HitScreen::HitPainted.Subscribe([&](const engine::PaintHit& h) { hits.push_back(h.uv); });
    engine::Transform& nail = d.step->nailModel->transform();
    d.game.Drag(d.ScreenOf(nail.TransformPoint({-0.7f, 0.3f, 1.6f})), d.ScreenOf(nail.TransformPoint({0.7f, 0.3f, 1.6f})), 0.5);
    d.game.Wait(0.1);
    const engine::Bitmap painted = texture->ReadPixels();

    auto texel = [](const engine::Bitmap& b, float u, float v) {
        return glm::vec4(b.Pixel(static_cast<int>(u * (b.width - 1)), static_cast<int>(v * (b.height - 1))));
    };
    ASSERT_GT(hits.size(), 4u);
    const glm::vec2 mid = hits[hits.size() / 2];
    EXPECT_GT(glm::distance(texel(painted, mid.x, mid.y), texel(clean, mid.x, mid.y)), 40.0f) << "the stroke's path changed";
    EXPECT_LT(glm::distance(texel(painted, 0.5f, 0.97f), texel(clean, 0.5f, 0.97f)), 2.0f) << "the tip did not";

    // The edge of the stroke, measured as the largest step between neighbours along v.
    auto edge = [&](const engine::Bitmap& b) {
        float worst = 0.0f;
        for (int y = 1; y < b.height; ++y) {
            const int x = b.width / 2;
            worst = std::max(worst, glm::distance(glm::vec4(b.Pixel(x, y)), glm::vec4(b.Pixel(x, y - 1))));
        }
        return worst;
    };
    const float sharp = edge(painted);

    ASSERT_TRUE(d.game.TapUi("DesignPanel/PaintColors/btn_finish"));
    d.game.Wait(0.3);
    // The blending brush is pushed up the nail until it crosses it.
    for (int i = 0; i < 4 && d.game.Flow()->CurrentStateId() == GameState::Play; ++i) d.SwipeDown();
    ASSERT_TRUE(d.LevelLeftPlay(5.0));
    EXPECT_LT(edge(texture->ReadPixels()), sharp);
    EXPECT_EQ(Events(d.game, "miniLevelCompleted").back()["miniMissionName"], "freePainting");
    EXPECT_EQ(Progress::Instance().SelectedLevelInPolishing(), 4);
}

TEST(Decoration, TheFirstLevelOpensTheCharmsWithoutAChoice) {
    Decorating d(R"({})");
    EXPECT_FALSE(Visible(d.game, "DesignPanel/panel_choices"));
    auto started = Events(d.game, "miniLevelStarted");
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back()["miniMissionName"], "accessory");
}

// A marble level on each fluid backend: the CPU one headless, the GL compute one with a GL
// context (its kernels need one) and on a 64 grid, which software GL on a small machine carries
// (the same kernels and dispatches; the backends' agreement at the game's 256 is the fluid's own test).
void PlayAMarbleLevel(const char* fluid, bool render) {
    std::vector<std::string> args = {"autoplay", "autoplay-vip=0", "autoplay-design=marble", std::string("fluid=") + fluid};
    if (render) args.push_back("fluid-size=64");
    GameHarness game({.storedProgress = R"({"currentLevel":5})", .storedInts = {{"openMarble", 1}},
                      .render = render, .gameArgs = args});
    game.Start();
    if (render && !engine::gl::HasCompute()) GTEST_SKIP() << "no GL 4.3 compute on this machine";
    auto* phases = game.FindComponent<PlayPhasesControl>(true);
    ASSERT_TRUE(game.WaitUntil([&] { return phases->CurrentPhase() == PlayPhase::Polishing; }, 300.0));
    std::string backend;
    ASSERT_TRUE(game.WaitUntil([&] {
        if (auto* f = game.FindComponent<engine::Fluid>(true); f && f->backend()) backend = f->backend()->Name();
        return phases->CurrentPhase() != PlayPhase::Polishing;
    }, 120.0));
    EXPECT_EQ(backend, fluid);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("openMarble"), 0);  // the ticket, not a video
    EXPECT_EQ(Progress::Instance().SelectedLevelInPolishing(), 3);
    auto completed = Events(game, "miniLevelCompleted");
    ASSERT_FALSE(completed.empty());
    EXPECT_EQ(completed.back()["miniMissionName"], "marblePaint");
    // The baked pattern is the nail's coat now, fully shown.
    auto* step = game.FindComponent<StencilStepHandler>(true);
    engine::MeshRenderer* coat = step->NailLayer();
    ASSERT_NE(coat, nullptr);
    EXPECT_FLOAT_EQ(coat->sharedMaterial()->GetFloat("_Amount"), 0.0f);
    EXPECT_NE(coat->sharedMaterial()->GetTexture("_MainTex"), nullptr);
}

TEST(Decoration, AMarbleDesignIsPouredStirredAndBakedOntoTheNail) { PlayAMarbleLevel("cpu", false); }

TEST(Decoration, AMarbleDesignIsPouredStirredAndBakedOntoTheNailOnTheGlCompute) { PlayAMarbleLevel("gpu", true); }

TEST(Decoration, AutoplayAskedForADesignItCannotOpenTakesAnotherAndSaysSo) {
    struct Case {
        const char* design;
        const char* ads;
        const char* why;
    };
    const Case cases[] = {
        {"charms", "ads=decline", "its video was declined"},
        {"painting", "ads=decline", "its video was declined"},
        {"marble", "ads=unavailable", "its card stays locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        GameHarness game({.storedProgress = R"({"currentLevel":5})",
                          .gameArgs = {"autoplay", "autoplay-vip=0", std::string("autoplay-design=") + c.design, c.ads}});
        game.Start();
        auto* driver = game.FindComponent<AutoplayDriver>(true);
        ASSERT_NE(driver, nullptr);
        std::string line;
        auto sub = driver->LevelFinished.Subscribe([&](const std::string& l) { line = l; });
        ASSERT_TRUE(game.WaitUntil([&] { return !line.empty(); }, 200.0)) << "the level never finished";
        EXPECT_NE(line.find(std::string(c.design) + " could not be opened (" + c.why + "), took "), std::string::npos) << line;
        EXPECT_EQ(Progress::Instance().CurrentLevel(), 6);
    }
}
