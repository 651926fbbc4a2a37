// The screens as a player reads them, in the three languages: every button's words on one line
// inside the button, the dismiss links ("No, thanks") large enough and standing out from what is
// behind them (measured in a drawn frame), and the hub's top row (settings, day card, coin pill,
// next unlock) each in its own place with the day written the way the language writes it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/game/GameHarness.h"

namespace {
const char* const kLanguages[] = {"en", "ja", "zh-Hans"};

// True when `obj` and every ancestor up to (not including) `top` are active themselves, so that
// it shows whenever `top` does.
bool ShowsWith(const engine::GameObject& obj, const engine::GameObject& top) {
    for (const engine::Transform* t = &obj.transform(); t && &t->gameObject() != &top; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

std::string PathOf(const engine::GameObject& obj) {
    std::string path = obj.name;
    for (const engine::Transform* t = obj.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

// Relative luminance of an sRGB colour (0 to 1 channels), as contrast ratios are defined on it.
float Luminance(glm::vec3 c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float Contrast(glm::vec3 a, glm::vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The mean colour of a drawn frame inside a rectangle of the view (pixels from the bottom left).
glm::vec3 MeanColour(const engine::Bitmap& frame, const engine::UiRect& r) {
    glm::dvec3 sum(0.0);
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
            sum += glm::dvec3(glm::vec3(frame.Pixel(x, y))) / 255.0;
            ++n;
        }
    return n ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0.0f);
}

// The bounding box, in view pixels, of an element and everything shown below it.
engine::UiRect Extent(engine::GameObject& obj) {
    engine::UiRect r = obj.GetComponent<engine::RectTransform>()->screenRect();
    glm::vec2 lo = r.min(), hi = r.max();
    for (auto* rt : obj.GetComponentsInChildren<engine::RectTransform>()) {
        if (!rt->gameObject().GetComponent<engine::Graphic>()) continue;
        const engine::UiRect c = rt->screenRect();
        lo = glm::min(lo, c.min());
        hi = glm::max(hi, c.max());
    }
    return engine::UiRect::FromMinMax(lo, hi);
}
}  // namespace

// Every button of every screen the game builds (hub, meta screens, popups, design panel, steps,
// reward screens): its words fit its face on one line without shrinking to a whisper.
TEST(ScreenLayout, EveryButtonsWordsFitOnOneLineInEachLanguage) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        GameHarness game({.storedProgress = R"({"currentLevel":20,"currency":650})",
                          .gameArgs = {std::string("language=") + language}});
        game.Start();
        game.Wait(0.5);
        engine::Ui::UpdateLayout();
        int labels = 0;
        for (engine::Button* button : game.scene().FindObjectsOfType<engine::Button>(true)) {
            for (engine::Text* text : button->gameObject().GetComponentsInChildren<engine::Text>(true)) {
                if (!text->enabled() || !ShowsWith(text->gameObject(), button->gameObject())) continue;
                if (text->text.empty()) continue;
                ++labels;
                const engine::TextLayout& layout = text->layout();
                SCOPED_TRACE(PathOf(text->gameObject()) + " \"" + text->text + "\"");
                EXPECT_EQ(layout.lines.size(), 1u);
                EXPECT_TRUE(layout.fits);
                EXPECT_GE(layout.fontSize, 0.6f * text->fontSize) << "shrunk from " << text->fontSize;
            }
        }
        EXPECT_GT(labels, 40);  // the screens were there to be looked at
    }
}

// The links that turn an offer down are read at a glance: at least 26 view pixels to the em on a
// 540 x 960 phone view, and words at least 4.5 times brighter or darker than what lies under them.
TEST(ScreenLayout, DismissLinksAreLargeAndStandOutFromWhatIsBehindThem) {
    struct Link {
        const char* record;
        std::vector<const char*> show;  // objects under the reward screens to bring up, outermost first
        const char* link;               // the link, under the reward screens (or anywhere when none is shown)
    };
    const Link links[] = {
        {R"({"currentLevel":20})", {"ScoringUi", "ScoringUi/btn_skip"}, "ScoringUi/btn_skip"},
        {R"({"currentLevel":20})", {"ToolUnlockUi", "ToolUnlockUi/btn_skip"}, "ToolUnlockUi/btn_skip"},
        {R"({"currentLevel":20})", {"TipJarUi", "TipJarUi/btn_skip"}, "TipJarUi/btn_skip"},
        {R"({"currentLevel":20})", {"SpinWheelUi", "SpinWheelUi/rewardPopUp_panle"}, "SpinWheelUi/rewardPopUp_panle/noThanksButton"},
        {R"({"currentLevel":5,"isVipLevel":true})", {}, "btn_skipVIP"},
    };
    const std::filesystem::path shot = std::filesystem::temp_directory_path() /
                                       ("nailsalon-links-" + std::to_string(::getpid()) + ".png");
    for (const char* language : kLanguages) {
        for (const Link& l : links) {
            SCOPED_TRACE(std::string(language) + " " + l.link);
            GameHarness game({.storedProgress = std::string(l.record), .render = true,
                              .gameArgs = {std::string("language=") + language}});
            game.Start();
            // The hub first (its customer in); then the reward screen over it, as after a level.
            ASSERT_TRUE(game.WaitUntil([&] { return game.Find("tapToStart") || game.Find("btn_skipVIP"); }, 10.0));
            engine::GameObject* rewards = game.scene().FindIncludingInactive("RewardUi");
            ASSERT_NE(rewards, nullptr);
            if (!l.show.empty()) rewards->SetActive(true);
            for (const char* name : l.show) {
                engine::Transform* t = rewards->transform().Find(name);
                ASSERT_NE(t, nullptr) << name;
                t->gameObject().SetActive(true);
                game.Wait(0.3);
            }
            engine::Transform* under = l.show.empty() ? nullptr : rewards->transform().Find(l.link);
            engine::GameObject* link = under ? &under->gameObject() : game.Find(l.link);
            ASSERT_NE(link, nullptr);
            ASSERT_NE(link->GetComponent<engine::Button>(), nullptr);
            engine::Text* words = link->GetComponentInChildren<engine::Text>();
            ASSERT_NE(words, nullptr);
            engine::Ui::UpdateLayout();
            const float scale = words->gameObject().GetComponent<engine::RectTransform>()->canvas()->scaleFactor();
            EXPECT_GE(words->renderedFontSize() * scale, 26.0f) << "\"" << words->text << "\"";

            // What lies under the words: the frame drawn without them.
            words->SetEnabled(false);
            ASSERT_TRUE(game.Screenshot(shot));
            words->SetEnabled(true);
            const engine::Bitmap frame = engine::LoadPng(shot);
            ASSERT_FALSE(frame.empty());
            const engine::UiRect box = words->gameObject().GetComponent<engine::RectTransform>()->screenRect();
            const glm::vec3 behind = MeanColour(frame, box);
            EXPECT_GE(Contrast(glm::vec3(words->color), behind), 4.5f)
                << "words " << glm::vec3(words->color).r << "," << glm::vec3(words->color).g << "," << glm::vec3(words->color).b
                << " over " << behind.r << "," << behind.g << "," << behind.b;
        }
    }
    std::error_code ec;
    std::filesystem::remove(shot, ec);
}

// The hub's top row: the settings button, the day card, the coin pill (with its coin) and the
// next unlock each keep their own room, and the card writes the day in the player's language.
TEST(ScreenLayout, TheHubsTopRowKeepsApartAndTheDayReadsInTheLanguage) {
    const std::pair<const char*, const char*> days[] = {{"en", "Day 4"}, {"ja", "4日目"}, {"zh-Hans", "第4天"}};
    for (auto [language, day] : days) {
        SCOPED_TRACE(language);
        // Level 13 is on day 4; its next unlock has a long name to write.
        GameHarness game({.storedProgress = R"({"currentLevel":13,"currency":123456})",
                          .gameArgs = {std::string("language=") + language}});
        game.Start();
        ASSERT_TRUE(game.WaitUntil([&] { return game.Find("tapToStart") != nullptr; }, 10.0));
        engine::Ui::UpdateLayout();
        engine::GameObject* text = game.Find("HubCanvas/HubUi/day/ribbon/mDayText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetComponent<engine::Text>()->text, day);

        const char* parts[] = {"btn_settings", "HubCanvas/HubUi/day", "coinsObj", "HubCanvas/HubUi/progress"};
        std::vector<engine::UiRect> boxes;
        for (const char* part : parts) {
            engine::GameObject* obj = game.Find(part);
            ASSERT_NE(obj, nullptr) << part;
            boxes.push_back(Extent(*obj));
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const engine::UiRect both = boxes[i].Intersect(boxes[j]);
                EXPECT_TRUE(both.width <= 0.0f || both.height <= 0.0f)
                    << parts[i] << " and " << parts[j] << " share " << both.width << " x " << both.height << " px";
            }
    }
}
