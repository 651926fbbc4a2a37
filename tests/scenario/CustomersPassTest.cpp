// When one customer leaves and the next comes in, they never walk through each other: after a
// level (the next one is due as the hub opens again) and after a skipped VIP offer (a regular
// customer comes a second later), the two figures keep well apart until the first has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameFlow.h"
#include "game/progress/Progress.h"
#include "game/stage/Character.h"
#include "game/stage/CharacterHandler.h"
#include "support/game/GameHarness.h"

namespace {
CharacterHandler* Handler(GameHarness& game) { return game.FindComponent<CharacterHandler>(true); }

bool Seated(GameHarness& game) {
    Character* c = Handler(game)->FirstCharacter();
    auto* animator = c ? c->gameObject().GetComponent<engine::Animator>() : nullptr;
    return animator && animator->CurrentStateName() == "Seated";
}

// The box a figure covers on the screen (min x, min y, max x, max y in pixels).
glm::vec4 ScreenBox(engine::GameObject& figure) {
    glm::vec4 box(1e9f, 1e9f, -1e9f, -1e9f);
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return box;
    for (engine::MeshRenderer* r : figure.GetComponentsInChildren<engine::MeshRenderer>(false)) {
        if (!r->mesh) continue;
        const glm::mat4& m = r->transform().localToWorldMatrix();
        const glm::vec3 lo = r->mesh->bounds.min(), hi = r->mesh->bounds.max();
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
            const glm::vec3 s = cam->WorldToScreenPoint(glm::vec3(m * glm::vec4(corner, 1.0f)));
            box = glm::vec4(glm::min(glm::vec2(box), glm::vec2(s)), glm::max(glm::vec2(box.z, box.w), glm::vec2(s)));
        }
    }
    return box;
}

// How much of the smaller of two screen boxes the other covers (0 to 1).
float Covered(glm::vec4 a, glm::vec4 b) {
    const float w = std::max(0.0f, std::min(a.z, b.z) - std::max(a.x, b.x));
    const float h = std::max(0.0f, std::min(a.w, b.w) - std::max(a.y, b.y));
    const float smaller = std::min((a.z - a.x) * (a.w - a.y), (b.z - b.x) * (b.w - b.y));
    return smaller > 0.0f ? w * h / smaller : 0.0f;
}

struct Passing {
    bool wereTwo = false;
    float closest = 1e9f;  // metres apart on the floor, at the closest
    float covered = 0.0f;  // the most one covered the other as the player sees them
};

// Watches the figures until only the newcomer is left.
Passing Watch(GameHarness& game) {
    Passing out;
    game.WaitUntil(
        [&] {
            std::vector<engine::GameObject*> figures;
            for (engine::Transform* t : Handler(game)->transform().children())
                if (t->gameObject().GetComponent<Character>()) figures.push_back(&t->gameObject());
            if (figures.size() == 2) {
                out.wereTwo = true;
                const glm::vec3 a = figures[0]->transform().position(), b = figures[1]->transform().position();
                out.closest = std::min(out.closest, glm::length(glm::vec2(a.x - b.x, a.z - b.z)));
                out.covered = std::max(out.covered, Covered(ScreenBox(*figures[0]), ScreenBox(*figures[1])));
            }
            return out.wereTwo && figures.size() == 1;
        },
        15.0);
    return out;
}

void ExpectApart(const Passing& p) {
    EXPECT_TRUE(p.wereTwo) << "the next customer came only after the last had gone";
    EXPECT_GT(p.closest, 0.6f);
    // Never one in front of the other: they keep to their own sides of the picture.
    EXPECT_LT(p.covered, 0.1f);
}
}  // namespace

TEST(CustomersPass, TheLeavingAndTheArrivingCustomerKeepApart) {
    // After a level: the hub opens again with the next level due.
    {
        GameHarness game({.storedProgress = R"({"currentLevel":12})"});
        game.Start();
        ASSERT_TRUE(game.WaitUntil([&] { return Seated(game); }, 10.0));
        game.Flow()->_SwitchState(GameState::Settings);
        game.Step();
        Progress::Instance().SetCurrentLevel(13);
        game.Flow()->_SwitchState(GameState::Hub);
        ExpectApart(Watch(game));
    }
    // A VIP offer skipped: she walks out and a regular customer comes in.
    {
        GameHarness game({.storedProgress = R"({"currentLevel":7,"currency":120,"isVipLevel":true,"currentVipLevel":1})"});
        game.Start();
        ASSERT_TRUE(game.WaitUntil([&] { return Seated(game); }, 10.0));
        ASSERT_TRUE(game.TapUi("btn_skipVIP"));
        ExpectApart(Watch(game));
    }
}
