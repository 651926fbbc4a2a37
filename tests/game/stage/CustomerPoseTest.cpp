// The seated customer rests her arms on the nail table: whatever the breathing and the idle
// movement do, no part of her hands or forearms dips below the tabletop where the table is.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/HubState.h"
#include "game/progress/Progress.h"
#include "game/stage/CameraManager.h"
#include "game/stage/Character.h"
#include "game/stage/CharacterHandler.h"
#include "game/stage/CustomerFigure.h"
#include "game/stage/StageLayout.h"
#include "support/CoreTestRuntime.h"

namespace {
// The lowest point of the figure's arm pieces that lies over the tabletop; +inf when none does.
float LowestArmPointOverTable(engine::GameObject& figure) {
    using namespace StageLayout;
    float lowest = std::numeric_limits<float>::infinity();
    for (engine::MeshRenderer* r : figure.GetComponentsInChildren<engine::MeshRenderer>(false)) {
        const std::string& name = r->gameObject().name;
        if (name != "hand" && name != "forearm") continue;
        const glm::mat4& m = r->transform().localToWorldMatrix();
        for (const glm::vec3& v : r->mesh->vertices) {
            const glm::vec3 w = glm::vec3(m * glm::vec4(v, 1.0f));
            if (std::abs(w.x - kTableTop.x) > kTableSize.x * 0.5f || std::abs(w.z - kTableTop.z) > kTableSize.z * 0.5f) continue;
            lowest = std::min(lowest, w.y);
        }
    }
    return lowest;
}
}  // namespace

TEST(CustomerPose, SeatedHandsStayOnTopOfTheTableThroughTheIdleLoop) {
    auto rt = coretest::MakeRuntime();
    engine::PlayerPrefs::SetString("progress", R"({"currentLevel":5})");
    CustomerFigure::RegisterPrefabs();
    auto& handlerObj = engine::CreateGameObject("CharacterHandler");
    handlerObj.transform().SetPosition(StageLayout::kEntrance);
    auto& handler = handlerObj.AddComponent<CharacterHandler>();
    handler.pf_character = CustomerFigure::kCustomerPrefab;
    handler.SpawnCharacter();
    Character* c = handler.FirstCharacter();
    ASSERT_NE(c, nullptr);
    auto* animator = c->gameObject().GetComponent<engine::Animator>();
    for (int i = 0; i < 60 * 8 && animator->CurrentStateName() != "Seated"; ++i) rt->Step();
    ASSERT_EQ(animator->CurrentStateName(), "Seated");

    float lowest = std::numeric_limits<float>::infinity();
    bool overTable = false;
    for (int i = 0; i < 60 * 12; ++i) {  // two loops of the idle clip
        rt->Step();
        const float y = LowestArmPointOverTable(c->gameObject());
        if (y != std::numeric_limits<float>::infinity()) overTable = true;
        lowest = std::min(lowest, y);
    }
    EXPECT_TRUE(overTable) << "the seated customer's hands should rest on the table";
    EXPECT_GE(lowest, StageLayout::kTableTop.y + 0.002f);
}
