// The five finished fingers as the reward screens show them: on the celebration the whole hand
// lies in the view, clear of the screen's texts and buttons, every nail turned to the camera and
// the arm leaving the picture at the bottom; on the scoring screen the card hides the hand
// entirely; and the snapshot taken on the celebration holds the hand without the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/camera/CameraRig.h"
#include "engine/core/Core.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/screenshot/Screenshot.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/progress/Progress.h"
#include "game/rewards/ImagePreview.h"
#include "scenario/RewardTestKit.h"

namespace {
namespace fs = std::filesystem;
using rewardtest::At;

// Level 5 asks for a Stiletto, whose long points reach furthest.
constexpr const char* kRecord = R"({"currentLevel":5})";

engine::Camera* MainCamera() { return engine::Camera::main(); }

// Waits until the main camera has settled on the shot it blends to.
bool WaitSettled(GameHarness& game) {
    return game.WaitUntil(
        [] {
            engine::Camera* cam = MainCamera();
            auto* brain = cam ? cam->gameObject().GetComponent<engine::CameraBrain>() : nullptr;
            return brain && !brain->IsBlending();
        },
        5.0);
}

struct HandOnScreen {
    std::vector<glm::vec2> hand;        // the skin of the fingers and the palm, down to the wrist
    std::vector<glm::vec2> arm;         // the skin of the wrist and the forearm
    std::vector<glm::vec2> forearmEnd;  // where the mesh closes the forearm
    std::vector<glm::vec2> nails;       // the five nails shown
    std::vector<float> nailFacing;      // per nail: cosine between its face and the way to the camera
};

// The five-finger hand as the main camera sees it now, in game-view pixels from the bottom left.
HandOnScreen Project(GameHarness& game) {
    HandOnScreen out;
    engine::Camera* cam = MainCamera();
    engine::GameObject* all = game.Find("handModelAllFingers");
    if (!cam || !all) return out;
    auto project = [cam](const glm::mat4& m, glm::vec3 v) { return glm::vec2(cam->WorldToScreenPoint(glm::vec3(m * glm::vec4(v, 1.0f)))); };
    if (engine::Transform* hand = all->transform().Find("Hand")) {
        auto* r = hand->gameObject().GetComponent<engine::MeshRenderer>();
        const glm::mat4& m = hand->localToWorldMatrix();
        for (size_t i = 0; r && i < r->mesh->vertices.size(); i += 7) {
            const glm::vec3 v = r->mesh->vertices[i];
            (v.z > -8.0f ? out.hand : out.arm).push_back(project(m, v));
            if (v.z < -21.4f) out.forearmEnd.push_back(project(m, v));
        }
    }
    for (engine::MeshRenderer* r : all->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        if (r->gameObject().name.rfind("Nail", 0) != 0) continue;
        const glm::mat4& m = r->transform().localToWorldMatrix();
        for (size_t i = 0; i < r->mesh->vertices.size(); i += 5) out.nails.push_back(project(m, r->mesh->vertices[i]));
        const glm::vec3 face = glm::normalize(glm::vec3(m * glm::vec4(0, 1, 0, 0)));
        const glm::vec3 toCamera = glm::normalize(cam->transform().position() - r->transform().position());
        out.nailFacing.push_back(glm::dot(face, toCamera));
    }
    return out;
}

engine::UiRect RectOf(GameHarness& game, const std::string& path) {
    engine::GameObject* obj = game.Find(path);
    auto* rt = obj ? obj->GetComponent<engine::RectTransform>() : nullptr;
    engine::Ui::UpdateLayout();
    return rt ? rt->screenRect() : engine::UiRect{};
}

int CountInside(const std::vector<glm::vec2>& points, const engine::UiRect& r) {
    return static_cast<int>(std::count_if(points.begin(), points.end(), [&](glm::vec2 p) { return r.Contains(p); }));
}

// Mean of the colour channels over a rectangle of a picture.
glm::vec3 MeanColour(const engine::Bitmap& b, const engine::UiRect& r) {
    glm::dvec3 sum(0.0);
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x, ++n) {
            const glm::u8vec4 p = b.Pixel(x, y);
            sum += glm::dvec3(p.r, p.g, p.b);
        }
    return n ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0.0f);
}

float Distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

// Plays the level's steps through and waits for the celebration's continue button.
void ToCelebration(GameHarness& game) {
    game.Start();
    rewardtest::FinishLevelSteps(game);
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("CelebrationUi", "btn_next")) != nullptr; }, 10.0));
    ASSERT_TRUE(WaitSettled(game));
}
}  // namespace

TEST(FinishedHand, TheCelebrationShowsTheWholeHandClearOfTheButtons) {
    GameHarness game({.storedProgress = kRecord});
    ToCelebration(game);
    if (HasFatalFailure()) return;
    const HandOnScreen seen = Project(game);
    ASSERT_FALSE(seen.hand.empty());
    ASSERT_EQ(seen.nailFacing.size(), 5u);

    // The whole hand, fingertips and thumb included, in the view with a little room around it.
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    const engine::UiRect view{0.02f * w, 0.0f, 0.96f * w, 0.98f * h};
    EXPECT_EQ(CountInside(seen.hand, view), static_cast<int>(seen.hand.size())) << "part of the hand is off the screen";
    EXPECT_EQ(CountInside(seen.nails, view), static_cast<int>(seen.nails.size())) << "a nail is off the screen";

    // Nothing of the fingers or the palm behind the response, the snapshot or the light buttons,
    // and no nail behind the continue button.
    for (const char* element : {"txt_response", "btn_snapshot", "day_btn", "night_btn"}) {
        const engine::UiRect r = RectOf(game, At("CelebrationUi", element));
        EXPECT_EQ(CountInside(seen.hand, r), 0) << "the hand is behind " << element;
        EXPECT_EQ(CountInside(seen.nails, r), 0) << "a nail is behind " << element;
    }
    EXPECT_EQ(CountInside(seen.nails, RectOf(game, At("CelebrationUi", "btn_next"))), 0);

    // Every nail, the thumb's too, turns its face to the camera.
    for (size_t i = 0; i < seen.nailFacing.size(); ++i) EXPECT_GT(seen.nailFacing[i], 0.35f) << "nail " << i + 1;

    // The arm leaves the picture at the bottom: where its mesh ends is out of sight.
    ASSERT_FALSE(seen.forearmEnd.empty());
    for (glm::vec2 p : seen.forearmEnd) EXPECT_LT(p.y, 0.0f) << "the end of the arm shows at " << p.x << ", " << p.y;
}

TEST(FinishedHand, TheScoringCardHidesTheWholeHand) {
    GameHarness game({.storedProgress = kRecord});
    ToCelebration(game);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game.TapUi(At("CelebrationUi", "btn_next")));
    ASSERT_TRUE(game.WaitUntil([&] { return game.Find(At("ScoringUi", "card")) != nullptr; }, 5.0));
    ASSERT_TRUE(WaitSettled(game));
    HandOnScreen seen = Project(game);
    ASSERT_FALSE(seen.hand.empty());
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    const engine::UiRect view{0.0f, 0.0f, w, h};
    const engine::UiRect card = RectOf(game, At("ScoringUi", "card"));
    std::vector<glm::vec2> everything = seen.hand;
    everything.insert(everything.end(), seen.arm.begin(), seen.arm.end());
    everything.insert(everything.end(), seen.nails.begin(), seen.nails.end());
    int shown = 0, hidden = 0;
    for (glm::vec2 p : everything) {
        if (!view.Contains(p)) continue;
        ++shown;
        hidden += card.Contains(p) ? 1 : 0;
    }
    EXPECT_GT(shown, 0);
    EXPECT_EQ(hidden, shown) << "part of the hand shows beside the scoring card";
}

TEST(FinishedHand, TheSnapshotHoldsTheHandWithoutTheButtons) {
    GameHarness game({.storedProgress = kRecord, .render = true});
    ToCelebration(game);
    if (HasFatalFailure()) return;
    // Frames are drawn only when asked: the player saw this one when tapping.
    game.runtime().DrawFrame();
    ASSERT_TRUE(game.TapUi(At("CelebrationUi", "btn_snapshot")));
    auto* preview = game.FindComponent<ImagePreview>();
    ASSERT_NE(preview, nullptr);
    // The picture is written on a worker thread while the frames (drawn only when asked) run on.
    ASSERT_TRUE(game.WaitForWorker([&] { return !preview->busy() && !preview->lastFile().empty(); }));
    const engine::Bitmap snapshot = engine::LoadPng(preview->lastFile());
    ASSERT_EQ(snapshot.width, engine::Screen::Width());
    ASSERT_EQ(snapshot.height, engine::Screen::Height());

    // The same frame as the player sees it, and with the celebration screen taken away.
    const engine::UiRect snap = RectOf(game, At("CelebrationUi", "btn_snapshot"));
    const engine::UiRect next = RectOf(game, At("CelebrationUi", "btn_next"));
    const engine::UiRect response = RectOf(game, At("CelebrationUi", "txt_response"));
    game.Step();
    game.runtime().DrawFrame();
    const engine::Bitmap withButtons = engine::Screenshot::CaptureBitmap();
    game.Find(At("CelebrationUi"))->SetActive(false);
    game.Step();
    game.runtime().DrawFrame();
    const engine::Bitmap sceneOnly = engine::Screenshot::CaptureBitmap();

    const std::pair<const char*, engine::UiRect> covered[] = {{"btn_snapshot", snap}, {"btn_next", next}, {"txt_response", response}};
    // Behind the hand the backdrop fills the whole view: no row of it shows the camera's clear
    // colour (a strip of it once sat at the top of this shot).
    {
        const glm::vec4 clear = MainCamera()->backgroundColor;
        const glm::u8vec4 clearPixel(glm::round(glm::vec4(glm::vec3(clear), 1.0f) * 255.0f));
        int clearRows = 0;
        for (int y = 0; y < sceneOnly.height; ++y) {
            int clearPixels = 0;
            for (int x = 0; x < sceneOnly.width; ++x) clearPixels += sceneOnly.Pixel(x, y) == clearPixel ? 1 : 0;
            clearRows += clearPixels > sceneOnly.width / 2 ? 1 : 0;
        }
        EXPECT_EQ(clearRows, 0);
    }
    for (const auto& [name, r] : covered) {
        // Where the buttons are on the screen, the snapshot shows what lies behind them.
        const float off = Distance(MeanColour(snapshot, r), MeanColour(sceneOnly, r));
        const float button = Distance(MeanColour(withButtons, r), MeanColour(sceneOnly, r));
        EXPECT_LT(off, 6.0f) << name;
        EXPECT_GT(button, 15.0f) << name;
    }
    // And the hand is in it, as the scene shows it.
    const engine::UiRect whole{0.0f, 0.0f, static_cast<float>(snapshot.width), static_cast<float>(snapshot.height)};
    EXPECT_LT(Distance(MeanColour(snapshot, whole), MeanColour(sceneOnly, whole)), 4.0f);
    const glm::vec2 palm = [&] {
        HandOnScreen seen = Project(game);
        glm::vec2 sum(0.0f);
        for (glm::vec2 p : seen.hand) sum += p;
        return sum / static_cast<float>(std::max<size_t>(1, seen.hand.size()));
    }();
    const glm::u8vec4 skin = snapshot.Pixel(static_cast<int>(palm.x), static_cast<int>(palm.y));
    EXPECT_NE(skin, sceneOnly.Pixel(2, sceneOnly.height - 2)) << "the middle of the hand shows the backdrop";
}
