// Draws a small sample screen (rounded pastel panel with a soft shadow, a title, a round button,
// a radial timer) and writes it as a PNG, so the look can be judged by eye; also checks it drew.
#include <gtest/gtest.h>

#include <iostream>

#include "RenderTestUtil.h"

using namespace engine;

namespace {

TEST(SampleScreen, DrawsAndWritesPng) {
    uitest::RenderRun run;
    // The macro skips by returning from the function it stands in, so it has to sit in the test
    // body itself, after run, whose platform knows whether there is a GL context.
    UITEST_REQUIRE_GL(run);
    if (!Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    run.clear.color = Rgba(250, 228, 236);  // the salon's pink backdrop

    Transform* root = &run.root->transform();
    // Panel with a soft shadow.
    RectTransform& panelRt = CreateUiObject("panel", root);
    // Two canvas units make one pixel and y points up: 860 x 1100 units are 430 x 550 px centred
    // at (270, 520), so the left edge lies at x = 55 and the bottom at y = 245. The pixel checks
    // at the end rely on this.
    panelRt.CenterIn({860, 1100}, {0, 80});
    Image& panel = panelRt.gameObject().AddComponent<Image>();
    panel.color = Rgba(255, 250, 246);
    panel.cornerRadius = 64;
    panel.borderWidth = 6;
    panel.borderColor = Rgba(255, 205, 220);
    panel.shadow = {.color = Rgba(180, 90, 120, 70), .offset = {0, -18}, .blur = 40};

    // Title ribbon and text.
    RectTransform& ribbonRt = CreateUiObject("ribbon", &panelRt.transform());
    ribbonRt.AnchorAt({0.5f, 1.0f}, {640, 150}, {0, 40});
    Image& ribbon = ribbonRt.gameObject().AddComponent<Image>();
    ribbon.color = Rgba(255, 143, 177);
    // Half of the 150-unit height, which rounds the ends into half circles; a new height needs a
    // new radius.
    ribbon.cornerRadius = 75;
    ribbon.shadow = {.color = Rgba(160, 60, 90, 80), .offset = {0, -10}, .blur = 20};
    RectTransform& titleRt = CreateUiObject("title", &ribbonRt.transform());
    titleRt.StretchToParent({.left = 30, .right = 30, .top = 10, .bottom = 10});
    Text& title = titleRt.gameObject().AddComponent<Text>();
    title.text = "Nail Salon";
    title.fontSize = 84;
    title.bold = true;
    title.color = Rgba(255, 255, 255);
    title.shadow = {.color = Rgba(190, 60, 100, 140), .offset = {0, -5}, .softness = 4};

    // Body text.
    RectTransform& bodyRt = CreateUiObject("body", &panelRt.transform());
    // 720 units are 360 px, from x = 90 to x = 450, which keeps the text off the panel pixel
    // sampled at x = 70.
    bodyRt.AnchorAt({0.5f, 1.0f}, {720, 220}, {0, -160});
    Text& body = bodyRt.gameObject().AddComponent<Text>();
    body.text = "Your customer would like glossy pink nails with a little sparkle. Ready?";
    body.fontSize = 48;
    body.color = Rgba(110, 72, 92);

    // Radial timer: track ring and fill.
    RectTransform& ringRt = CreateUiObject("ring", &panelRt.transform());
    ringRt.CenterIn({300, 300}, {0, -40});
    Image& track = ringRt.gameObject().AddComponent<Image>();
    track.color = Rgba(255, 228, 236);
    // The radius is larger than half the 300-unit side, so the round shape depends on Image
    // limiting it to 150.
    track.cornerRadius = 1000;
    RectTransform& fillRt = CreateUiObject("fill", &ringRt.transform());
    fillRt.StretchToParent();
    Image& fill = fillRt.gameObject().AddComponent<Image>();
    fill.color = Rgba(150, 220, 200);
    fill.cornerRadius = 1000;
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Radial360;
    fill.fillOrigin = 2;
    // 0.68 of a full turn is about 245 degrees. The percentage label below is a separate literal
    // and has to change with it.
    fill.fillAmount = 0.68f;
    RectTransform& holeRt = CreateUiObject("hole", &ringRt.transform());
    // The 44-unit inset leaves a disc 300 - 88 = 212 units wide, with a ring 44 units thick around
    // it. It is created after the fill so that it covers the fill's middle.
    holeRt.StretchToParent({.left = 44, .right = 44, .top = 44, .bottom = 44});
    Image& hole = holeRt.gameObject().AddComponent<Image>();
    // Same colour as the panel, so the disc looks like an opening; the two must change together.
    hole.color = Rgba(255, 250, 246);
    hole.cornerRadius = 1000;
    RectTransform& pctRt = CreateUiObject("pct", &holeRt.transform());
    pctRt.StretchToParent();
    Text& pct = pctRt.gameObject().AddComponent<Text>();
    pct.text = "68%";
    pct.fontSize = 64;
    pct.bold = true;
    pct.color = Rgba(90, 160, 140);

    // Round friendly button.
    RectTransform& btnRt = CreateUiObject("btn_play", &panelRt.transform());
    btnRt.AnchorAt({0.5f, 0.0f}, {520, 150}, {0, 70});
    Image& btnImg = btnRt.gameObject().AddComponent<Image>();
    btnImg.color = Rgba(120, 205, 160);
    btnImg.cornerRadius = 75;
    btnImg.borderWidth = 6;
    btnImg.borderColor = Rgba(90, 175, 130);
    btnImg.shadow = {.color = Rgba(60, 120, 90, 90), .offset = {0, -12}, .blur = 16};
    btnRt.gameObject().AddComponent<Button>();
    RectTransform& labelRt = CreateUiObject("label", &btnRt.transform());
    labelRt.StretchToParent();
    Text& label = labelRt.gameObject().AddComponent<Text>();
    label.text = "Let's go!";
    label.fontSize = 64;
    label.bold = true;
    label.color = Rgba(255, 255, 255);
    label.outline = {.color = Rgba(70, 150, 110), .width = 4};

    // Small coin pill at the top.
    RectTransform& coinRt = CreateUiObject("coins", root);
    coinRt.AnchorAt({1.0f, 1.0f}, {300, 96}, {-40, -40});
    Image& coin = coinRt.gameObject().AddComponent<Image>();
    coin.color = Rgba(255, 255, 255, 230);
    coin.cornerRadius = 48;
    coin.shadow = {.color = Rgba(180, 90, 120, 60), .offset = {0, -6}, .blur = 12};
    RectTransform& coinTextRt = CreateUiObject("coinText", &coinRt.transform());
    coinTextRt.StretchToParent({.left = 20, .right = 20});
    Text& coinText = coinTextRt.gameObject().AddComponent<Text>();
    coinText.text = "1,250";
    coinText.fontSize = 52;
    coinText.bold = true;
    coinText.color = Rgba(230, 160, 40);

    uitest::Pixels px = run.Draw();
    auto file = std::filesystem::path(::testing::TempDir()) / "ui_sample_screen.png";
    // The variable replaces the whole path, file name included.
    if (const char* out = std::getenv("NAILSALON_UI_SAMPLE")) file = out;
    ASSERT_TRUE(px.WritePng(file));
    std::cout << "sample screen written to " << file << "\n";

    // The panel's centre is the panel colour; the far corner of the view is the backdrop.
    glm::ivec4 far = px.At(3, 3);
    EXPECT_NEAR(far.r, 250, 2);
    EXPECT_NEAR(far.g, 228, 2);
    // (70, 520) is at the panel's mid height, 15 px inside its left edge: past the 3 px border,
    // away from the rounded corners and left of the ring, which starts at x = 195.
    glm::ivec4 panelPx = px.At(270 - 200, 480 + 40);
    EXPECT_NEAR(panelPx.r, 255, 2);
    EXPECT_NEAR(panelPx.g, 250, 2);
    EXPECT_NEAR(panelPx.b, 246, 2);
}

}  // namespace
