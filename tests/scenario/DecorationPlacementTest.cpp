// Every salon decoration a player buys can be seen: in the hub the wall decorations stand clear
// of the hub screen's widgets, and in the salon screen every decoration stands clear of its
// title, buttons, coins and sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameFlow.h"
#include "game/flow/SalonState.h"
#include "support/game/GameHarness.h"

namespace {
// Screen rectangle (pixels from the bottom left) of a decoration's pieces; cords that run up to
// the ceiling are left out.
engine::UiRect ScreenBounds(engine::GameObject& decoration, const engine::Camera& camera) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (engine::MeshRenderer* r : decoration.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (r->gameObject().name == "cord" || !r->mesh) continue;
        const glm::mat4& m = r->transform().localToWorldMatrix();
        for (const glm::vec3& v : r->mesh->vertices) {
            const glm::vec3 s = camera.WorldToScreenPoint(glm::vec3(m * glm::vec4(v, 1.0f)));
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
    }
    return engine::UiRect::FromMinMax(lo, hi);
}

bool Overlaps(const engine::UiRect& a, const engine::UiRect& b) {
    const engine::UiRect c = a.Intersect(b);
    return c.width > 1.0f && c.height > 1.0f;
}

engine::Camera* MainCamera(GameHarness& game) {
    for (engine::Camera* c : engine::Camera::allCameras())
        if (c->gameObject().tag == "MainCamera") return c;
    return nullptr;
}

void ExpectClear(GameHarness& game, engine::GameObject& decoration, const std::vector<std::string>& widgets, const char* where) {
    engine::Camera* camera = MainCamera(game);
    ASSERT_NE(camera, nullptr);
    const engine::UiRect bounds = ScreenBounds(decoration, *camera);
    const glm::vec2 view = camera->pixelSize();
    EXPECT_GE(bounds.xMin(), 0.0f) << decoration.name << " " << where;
    EXPECT_LE(bounds.xMax(), view.x) << decoration.name << " " << where;
    engine::Ui::UpdateLayout();
    for (const std::string& w : widgets) {
        engine::GameObject* obj = game.Find(w);
        ASSERT_NE(obj, nullptr) << w;
        const engine::UiRect r = obj->GetComponent<engine::RectTransform>()->screenRect();
        EXPECT_FALSE(Overlaps(bounds, r)) << decoration.name << " is behind " << w << " in the " << where;
    }
}
}  // namespace

TEST(DecorationPlacement, BoughtDecorationsAreNeverBehindTheInterface) {
    GameHarness game({.storedProgress = R"({"currentLevel":5,"currency":240,"interiorLevel":6})"});
    game.Start();
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find("btn_salon") != nullptr; }, 10.0));
    game.Wait(1.5);  // the seated shot has settled
    auto* salon = game.FindComponent<SalonState>(true);
    ASSERT_EQ(salon->interior.size(), 5u);
    const std::vector<std::string> hubWidgets = {"HubCanvas/HubUi/day", "HubCanvas/HubUi/progress", "btn_settings",
                                                 "HeaderCanvas/coinsObj", "customerRequest", "tapToStart",
                                                 "btn_salon", "btn_tools", "btn_collection"};
    // The wall decorations: the neon heart and the mirror.
    for (const char* name : {"InteriorB", "InteriorE"})
        for (engine::GameObject* d : salon->interior)
            if (d->name == name) ExpectClear(game, *d, hubWidgets, "hub");

    ASSERT_TRUE(game.TapUi("btn_salon"));
    game.Wait(SalonState::kBlendIn + 0.5);
    const std::vector<std::string> salonWidgets = {"ScreensCanvas/SalonUi/title", "ScreensCanvas/SalonUi/btn_back",
                                                   "ScreensCanvas/SalonUi/sheet", "HeaderCanvas/coinsObj"};
    for (engine::GameObject* d : salon->interior) ExpectClear(game, *d, salonWidgets, "salon screen");
}
