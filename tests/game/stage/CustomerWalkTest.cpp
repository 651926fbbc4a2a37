// The customers move as people do: from frame to frame a figure never jumps, her body never
// snaps round and her head never twists (at the corners of her way, as she sits, as she stands
// up), and neither the way in nor the way out goes through the nail table or the big plant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "game/stage/Character.h"
#include "game/stage/CharacterHandler.h"
#include "game/stage/CustomerFigure.h"
#include "game/stage/StageLayout.h"
#include "support/CoreTestRuntime.h"

namespace {

float Heading(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}
float Turned(float a, float b) { return std::abs(std::fmod(b - a + 540.0f, 360.0f) - 180.0f); }

engine::Transform* FindIn(engine::Transform& t, const std::string& name) {
    if (t.gameObject().name == name) return &t;
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::Transform* found = FindIn(*t.GetChild(i), name)) return found;
    return nullptr;
}

struct Motion {
    float step = 0.0f;      // metres the figure moved in one frame, at most
    float turn = 0.0f;      // degrees her body turned in one frame
    float headTurn = 0.0f;  // degrees her head turned in one frame
    float throughTable = 1e9f, throughPlant = 1e9f;  // closest her middle came to them while walking
};

// Distance from a floor point to the nail table's footprint (0 inside).
float ToTable(glm::vec3 p) {
    using namespace StageLayout;
    const glm::vec2 d = glm::max(glm::abs(glm::vec2(p.x - kTableTop.x, p.z - kTableTop.z)) - glm::vec2(kTableSize.x, kTableSize.z) * 0.5f,
                                 glm::vec2(0.0f));
    return glm::length(d);
}

// Plays one customer in, seated for a while, and out (walking out normally or after a skip).
Motion PlayCustomer(bool vip, bool skip) {
    auto rt = coretest::MakeRuntime();
    engine::PlayerPrefs::SetString("progress", vip ? R"({"currentLevel":7,"isVipLevel":true})" : R"({"currentLevel":5})");
    CustomerFigure::RegisterPrefabs();
    auto& handlerObj = engine::CreateGameObject("CharacterHandler");
    handlerObj.transform().SetPosition(StageLayout::kEntrance);
    auto& handler = handlerObj.AddComponent<CharacterHandler>();
    handler.pf_character = CustomerFigure::kCustomerPrefab;
    handler.pf_vipCharacter = CustomerFigure::kVipCustomerPrefab;
    vip ? handler.SpawnVipCharacter() : handler.SpawnCharacter();
    Character* c = handler.FirstCharacter();
    engine::Handle<engine::GameObject> figure(&c->gameObject());
    engine::Transform* head = FindIn(c->transform(), "Head");
    EXPECT_NE(head, nullptr);
    Motion m;
    glm::vec3 lastPos = c->transform().position();
    float lastYaw = Heading(c->transform().rotation()), lastHead = head ? Heading(head->rotation()) : 0.0f;
    for (int frame = 0; frame < 60 * 14 && figure.Get(); ++frame) {
        if (frame == 60 * 7) skip ? c->SkipCharacter() : c->MoveCharaterOut();
        rt->Step();
        if (!figure.Get()) break;
        const glm::vec3 pos = c->transform().position();
        const float yaw = Heading(c->transform().rotation()), headYaw = Heading(head->rotation());
        m.step = std::max(m.step, glm::length(pos - lastPos));
        m.turn = std::max(m.turn, Turned(lastYaw, yaw));
        m.headTurn = std::max(m.headTurn, Turned(lastHead, headYaw));
        if (glm::length(pos - lastPos) > 1e-4f) {  // walking
            m.throughTable = std::min(m.throughTable, ToTable(pos));
            const glm::vec2 plant(StageLayout::kBigPlant.x, StageLayout::kBigPlant.z);
            m.throughPlant = std::min(m.throughPlant, glm::length(glm::vec2(pos.x, pos.z) - plant));
        }
        lastPos = pos, lastYaw = yaw, lastHead = headYaw;
    }
    EXPECT_EQ(figure.Get(), nullptr) << "the customer never walked out";
    return m;
}
}  // namespace

TEST(CustomerWalk, CustomersMoveTurnAndLookRoundSmoothlyAndWalkRoundTheFurniture) {
    struct Case {
        const char* name;
        bool vip, skip;
    };
    for (const Case& k : {Case{"regular", false, false}, Case{"VIP", true, false}, Case{"VIP skipped", true, true}}) {
        SCOPED_TRACE(k.name);
        const Motion m = PlayCustomer(k.vip, k.skip);
        // A brisk walk is under 2 m/s: 0.034 m a frame at 60 frames a second.
        EXPECT_LT(m.step, 0.04f);
        // Turning on the spot takes about half a second for half a turn.
        EXPECT_LT(m.turn, 6.0f);
        EXPECT_LT(m.headTurn, 6.0f);
        // A body is about 0.2 m round its middle.
        EXPECT_GT(m.throughTable, 0.2f);
        EXPECT_GT(m.throughPlant, 0.55f);
    }
}
