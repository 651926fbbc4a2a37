// The sanding step's count: how many chips of a cover must come off before the nail is clean,
// what the bar shows on the way, and the machine head's feedback every third chip.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/phases/DirtParticles.h"
#include "game/phases/Particles.h"
#include "game/phases/SandingHandler.h"
#include "support/CoreTestRuntime.h"

namespace {
// Covers made of numbered chips are sanded by handing their colliders straight to the machine
// head, so no test depends on where the machine is or on a physics contact. A touch goes from the
// head to the handler, which counts the chip and fills the bar until the nail is clean. Turning
// the step on lays and counts a new cover, so the handler must be fully wired before that. Turning
// it off and on again stands for the next level.
engine::GameObject& Cover(engine::Transform* parent, int pieces) {
    auto& cover = engine::CreateGameObject("Cover", parent);
    for (int i = 0; i < pieces; ++i) {
        auto& piece = engine::CreateGameObject("dirt" + std::to_string(i), &cover.transform());
        piece.tag = DirtParticles::kTag;
        piece.AddComponent<engine::Rigidbody>().isKinematic = true;
        piece.AddComponent<engine::BoxCollider>().isTrigger = true;
    }
    return cover;
}

// The runtime is the first member, so it exists before the constructor creates any object. The
// other members are plain pointers that own nothing.
struct SandingRoom {
    std::unique_ptr<engine::Runtime> rt = coretest::MakeRuntime();
    engine::GameObject* step = nullptr;
    SandingHandler* handler = nullptr;
    Particles* head = nullptr;
    engine::Image* bar = nullptr;

    explicit SandingRoom(int pieces) {
        step = &engine::CreateGameObject("SandingStep");
        // The step stays off while it is wired. An active step would start the handler before it
        // had a seat, a cover builder or a bar.
        step->SetActive(false);
        handler = &step->AddComponent<SandingHandler>();
        handler->nailParent = &engine::CreateGameObject("nailParent", &step->transform()).transform();
        // The builder outlives this constructor and runs again at each new start, so it holds the
        // count by value. The written return type is needed because a lambda would otherwise
        // deduce an object and not a reference.
        handler->sandNails.push_back([pieces](engine::Transform* p) -> engine::GameObject& { return Cover(p, pieces); });
        auto& machine = engine::CreateGameObject("SandingMachine", &step->transform());
        handler->tool = &machine.transform();
        head = &engine::CreateGameObject("Head", &machine.transform()).AddComponent<Particles>();
        head->sandingHandler = handler;
        handler->particles = head;
        // The bar is not a child of the step, so turning the step off leaves it active.
        bar = &engine::CreateGameObject("ProgressFiller").AddComponent<engine::Image>();
        handler->progressBar = bar;
        step->SetActive(true);
    }
    // The machine head touches the chip at `index`.
    void Touch(int index) {
        // The cover is fetched at each touch because a restarted step has a new one. Chips knocked
        // off remain its children, so an index keeps meaning the same chip.
        engine::GameObject* cover = handler->sandNail.Get();
        auto* collider = cover->transform().GetChild(index)->gameObject().GetComponent<engine::Collider>();
        head->OnTriggerEnter(*collider);
    }
};
}  // namespace

TEST(Sanding, TheNailIsCleanOnTheFirstChipThatTakesTheBarPastNinetySevenAndAHalfPercent) {
    // The count starts at one, so k chips off show (k + 1) / total.
    struct Case {
        int pieces;
        int chipsToClean;
    };
    // The limit is strict. With 40 chips, 38 off show 39/40 = 0.975, which is not yet enough, so
    // it takes 39. With 100 chips, 96 off show 0.97 and 97 show 0.98, so three are left on.
    for (const Case c : {Case{40, 39}, Case{10, 9}, Case{3, 2}, Case{100, 97}}) {
        SCOPED_TRACE(c.pieces);
        SandingRoom s(c.pieces);
        ASSERT_EQ(s.handler->totalSandParticles, c.pieces);
        for (int k = 0; k < c.chipsToClean - 1; ++k) s.Touch(k);
        EXPECT_FALSE(s.handler->SANDING_DONE);
        // One chip short of clean, the count's head start of one makes the numerator equal to
        // chipsToClean: 9/10 for ten chips, 2/3 for three.
        EXPECT_FLOAT_EQ(s.bar->fillAmount, static_cast<float>(c.chipsToClean) / static_cast<float>(c.pieces));
        s.Touch(c.chipsToClean - 1);
        EXPECT_TRUE(s.handler->SANDING_DONE);
        EXPECT_GT(s.bar->fillAmount, 0.975f);
    }
}

TEST(Sanding, ChipsTouchedAfterTheNailIsCleanStillFallButLeaveTheBarAlone) {
    SandingRoom s(10);
    // Nine chips off make the count ten of ten, which leaves one chip still on the cover.
    for (int k = 0; k < 9; ++k) s.Touch(k);
    ASSERT_TRUE(s.handler->SANDING_DONE);
    const float bar = s.bar->fillAmount;
    const int counted = s.handler->currentSandParticles;
    s.Touch(9);
    auto* last = s.handler->sandNail.Get()->transform().GetChild(9)->gameObject().GetComponent<DirtParticles>();
    EXPECT_TRUE(last->IsRemoved);
    EXPECT_EQ(s.handler->currentSandParticles, counted);
    EXPECT_FLOAT_EQ(s.bar->fillAmount, bar);
    // A chip already off is not counted twice.
    SandingRoom t(10);
    t.Touch(0);
    t.Touch(0);
    // The count starts at one and the first touch makes it two; the repeat adds nothing.
    EXPECT_EQ(t.handler->currentSandParticles, 2);
}

TEST(Sanding, AKnockedOffChipJumpsUpAndAsideAndFalls) {
    SandingRoom s(4);
    s.Touch(0);
    engine::GameObject& chip = s.handler->sandNail.Get()->transform().GetChild(0)->gameObject();
    const glm::vec3 v = chip.GetComponent<DirtParticles>()->launchVelocity();
    EXPECT_GE(v.y, 15.0f);
    EXPECT_LE(v.y, 24.0f);
    EXPECT_GE(v.x, 0.0f);
    EXPECT_LE(v.x, 4.0f);
    EXPECT_GE(v.z, 0.0f);
    EXPECT_LE(v.z, 4.0f);
    // A kinematic body ignores gravity, so the chip has to be released before it can fall.
    EXPECT_FALSE(chip.GetComponent<engine::Rigidbody>()->isKinematic);
    const float start = chip.transform().position().y;
    // The wait must outlast the climb: with gravity at 9.81, a chip launched at 24 is back at its
    // starting height after about 4.9 s.
    coretest::StepSeconds(*s.rt, 6.0);
    EXPECT_LT(chip.transform().position().y, start);
}

TEST(Sanding, TheHeadGivesItsFeedbackOnEveryThirdChipAndKeepsCountingAcrossLevels) {
    SandingRoom s(20);
    std::vector<int> counter;
    for (int k = 0; k < 7; ++k) {
        s.Touch(k);
        counter.push_back(s.head->vibration_cntr);
    }
    // The counter wraps to zero on the third and sixth chips, which are the ones that give
    // feedback.
    EXPECT_EQ(counter, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    // The next level's cover: the count goes on from where it was.
    s.step->SetActive(false);
    s.step->SetActive(true);
    s.Touch(0);
    // Chip 0 is a fresh one on the new cover. The counter goes from 1 to 2; had it been reset with
    // the step, it would read 1.
    EXPECT_EQ(s.head->vibration_cntr, 2);
}

TEST(Sanding, TheMachineDrivesOutAlongItsOwnBackForThreeSecondsAndComesBackNextTime) {
    SandingRoom s(5);
    engine::Transform& tool = *s.handler->tool;
    tool.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    const glm::vec3 rest = tool.position();
    s.handler->moveMachineOut = true;
    coretest::StepSeconds(*s.rt, 1.0);
    // Its own -x is the world's +x after the half turn: 10 units a second.
    EXPECT_NEAR(tool.position().x - rest.x, 10.0f, 0.4f);
    coretest::StepSeconds(*s.rt, 3.0);
    EXPECT_FALSE(s.handler->moveMachineOut);
    // Four seconds have passed but only three count: 3 x 10 = 30 units. One frame is about 0.17
    // units, so the tolerance allows for some three frames.
    EXPECT_NEAR(tool.position().x - rest.x, 30.0f, 0.6f);
    s.step->SetActive(false);
    s.step->SetActive(true);
    // Starting the step again must put the machine back, or it would begin the next level 30 units
    // away.
    EXPECT_NEAR(glm::distance(tool.position(), rest), 0.0f, 1e-4f);
}
