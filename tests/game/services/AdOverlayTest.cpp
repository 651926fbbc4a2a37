// The simulated-video overlay and the notices, as the player meets them: the overlay covers the
// game, counts down, and a tap on its skip control ends the video without reward; notices show
// their address and close themselves or on a tap. The last test draws the overlay off-screen
// and checks the picture (skipped where no GL context can be made).
#include <gtest/gtest.h>

#include "ServicesTestKit.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/screenshot/Screenshot.h"
#include "engine/ui/Ui.h"
#include "game/services/GameServices.h"
#include "game/services/SimulatedAdOverlay.h"
#include "game/services/VeskManager.h"

namespace {

using servicestest::MakeRuntime;

SimulatedAdOverlayView* View() {
    auto* obj = engine::Runtime::Current()->scene().FindIncludingInactive(SimulatedAdOverlayView::kObjectName);
    return obj ? obj->GetComponent<SimulatedAdOverlayView>() : nullptr;
}

// A press and a release at the centre of a button, through the interface's own input.
void Tap(engine::Runtime& rt, engine::Button* button) {
    engine::Ui::UpdateLayout();
    glm::vec2 at = button->rectTransform().screenRect().center();
    rt.QueuePointer({engine::PointerEvent::Kind::Press, at});
    rt.Step();
    rt.QueuePointer({engine::PointerEvent::Kind::Release, at});
    rt.Step();
}

TEST(SimulatedAdOverlay, CountsDownAndATapOnSkipEndsTheVideoWithoutReward) {
    auto rt = MakeRuntime({.gameArgs = {"ads=video"}});
    GameServices::Start();
    std::vector<bool> got;
    VeskManager::Instance().ShowRewardingAd("endOfDayJarClaim", [&](bool r) { got.push_back(r); });
    SimulatedAdOverlayView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->videoShown());
    EXPECT_EQ(view->countdownText(), "Reward in 5");
    servicestest::StepSeconds(*rt, 2.0);
    EXPECT_EQ(view->countdownText(), "Reward in 3");
    // The overlay lies over everything: the pointer is over the interface anywhere on screen.
    rt->QueuePointer({engine::PointerEvent::Kind::Press, {20.0f, 20.0f}});
    rt->Step();
    EXPECT_TRUE(engine::Ui::IsPointerOverUi());
    rt->QueuePointer({engine::PointerEvent::Kind::Release, {20.0f, 20.0f}});
    rt->Step();
    EXPECT_TRUE(got.empty());

    Tap(*rt, view->skipButton());
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_FALSE(view->videoShown());

    // A video watched to the end rewards and takes the overlay away.
    servicestest::StepSeconds(*rt, 3.0);  // the next video has loaded
    VeskManager::Instance().ShowRewardingAd("doubleCoins", [&](bool r) { got.push_back(r); });
    EXPECT_TRUE(view->videoShown());
    servicestest::StepSeconds(*rt, 5.2);
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
    EXPECT_FALSE(view->videoShown());
}

TEST(SimulatedAdOverlay, NoticesShowTheirAddressAndClose) {
    auto rt = MakeRuntime();
    GameServices::Start();
    VeskManager::Instance().ShowPrivacyPolicy();
    SimulatedAdOverlayView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->noticeShown());
    EXPECT_NE(view->noticeText().find(kVeskSettings.privacyPolicyUrl), std::string::npos) << view->noticeText();
    servicestest::StepSeconds(*rt, kVeskSettings.noticeSeconds + 0.1);
    EXPECT_FALSE(view->noticeShown());

    VeskManager::Instance().ShowRateUsPopup();
    EXPECT_TRUE(view->noticeShown());
    Tap(*rt, view->noticeButton());
    EXPECT_FALSE(view->noticeShown());
}

TEST(SimulatedAdOverlay, DrawsOverTheGame) {
    engine::RunConfig cfg{.headless = true, .render = true, .gameArgs = {"ads=video"}};
    engine::Runtime rt(cfg, engine::CreatePlatform(cfg));
    if (!rt.platform().HasGraphics()) GTEST_SKIP() << "no GL context here";
    engine::Renderer::Install(rt);
    GameServices::Start();
    // Something bright behind the overlay, to see that it is covered.
    auto& canvas = engine::CreateGameObject("GameUi");
    canvas.AddComponent<engine::Canvas>();
    auto& bg = engine::CreateUiObject("Background", &canvas.transform());
    bg.StretchToParent();
    bg.gameObject().AddComponent<engine::Image>().color = glm::vec4(0.4f, 0.9f, 0.6f, 1.0f);

    VeskManager::Instance().ShowRewardingAd("doubleCoins", [](bool) {});
    for (int i = 0; i < 20; ++i) rt.Step();
    auto file = std::filesystem::path(::testing::TempDir()) / "simulated_ad_overlay.png";
    ASSERT_TRUE(engine::Screenshot::Capture(file));
    std::cout << "overlay picture: " << file << std::endl;

    engine::Bitmap pic = engine::Screenshot::CaptureBitmap();
    ASSERT_GT(pic.width, 0);
    auto at = [&](float fx, float fy) {
        glm::u8vec4 p = pic.Pixel(static_cast<int>(fx * (pic.width - 1)), static_cast<int>(fy * (pic.height - 1)));
        return glm::ivec3(p.r, p.g, p.b);
    };
    glm::ivec3 corner = at(0.02f, 0.02f);  // the dimmed game
    EXPECT_LT(corner.g, 90) << corner.r << "," << corner.g << "," << corner.b;
    glm::ivec3 card = at(0.2f, 0.333f);    // the light advert inside the card
    EXPECT_GT(card.r + card.g + card.b, 600) << card.r << "," << card.g << "," << card.b;

    // A notice sits at the bottom and leaves the game above it visible.
    VeskManager::Instance().embedded()->SkipVideo();
    VeskManager::Instance().ShowRateUsPopup();
    for (int i = 0; i < 3; ++i) rt.Step();
    ASSERT_TRUE(engine::Screenshot::Capture(std::filesystem::path(::testing::TempDir()) / "sdk_notice.png"));
    pic = engine::Screenshot::CaptureBitmap();
    glm::ivec3 game = at(0.5f, 0.8f);
    EXPECT_GT(game.g, 200) << game.r << "," << game.g << "," << game.b;
    glm::ivec3 notice = at(0.15f, 0.21f);  // the card, left of "Tap to close"
    EXPECT_GT(notice.r, 240) << notice.r << "," << notice.g << "," << notice.b;
}

}  // namespace
