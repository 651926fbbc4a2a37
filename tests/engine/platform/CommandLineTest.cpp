/*
 * Feeds argument lists to ParseCommandLine, script text to ParseScript and surface sizes to
 * FitPortrait, and compares the results with literal values. ParseCommandLine returns its settings
 * in config beside an error string that is empty on success, while ParseScript returns the events
 * and writes its message into a string the caller passes in. Refusals are matched by a fragment of
 * the message, or just by the error not being empty. The tests share no state, so they can run in
 * any order, and the table-driven ones print the row's input when a check fails.
 */
#include <gtest/gtest.h>

#include "engine/core/Platform.h"
#include "engine/platform/CommandLine.h"

using namespace engine;

TEST(CommandLine, HeadlessScreenshotRun) {
    auto cl = ParseCommandLine({"--headless", "--seconds", "2", "--screenshot", "out.png", "--at", "1", "--seed", "7",
                                "--data-dir", "/tmp/d", "--ads", "video"});
    // An assertion, not an expectation: after a refused parse the checks on config below would
    // only add misleading failures.
    ASSERT_EQ(cl.error, "");
    EXPECT_TRUE(cl.config.headless);
    EXPECT_DOUBLE_EQ(cl.config.maxSeconds, 2.0);
    // Must stop the test on a wrong count, because the next lines index element 0.
    ASSERT_EQ(cl.config.screenshots.size(), 1u);
    EXPECT_EQ(cl.config.screenshots[0].file, "out.png");
    // --at sets the moment of the screenshot named before it, so the order of the two options
    // matters.
    EXPECT_DOUBLE_EQ(cl.config.screenshots[0].at, 1.0);
    EXPECT_EQ(cl.config.seed, 7u);
    EXPECT_EQ(cl.config.dataDir, "/tmp/d");
    // --ads is handed on to the game as text: the dashes go and the value is joined with an equals
    // sign, so "--ads", "video" becomes "ads=video".
    EXPECT_EQ(cl.config.gameArgs, (std::vector<std::string>{"ads=video"}));
}

TEST(CommandLine, BadArgumentsAreErrorsWithAMessage) {
    // says is a fragment that must occur somewhere in the error, so the wording around it can
    // change without breaking the row.
    struct Case { std::vector<std::string> args; std::string says; };
    // The --tap rows about bad numbers also pass --headless. Without it a tap is refused for that
    // reason alone, as the row expecting "need --headless" shows, and the number would not be what
    // is tested.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--seconds"}, "--seconds"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--at", "1"}, "--at goes after --screenshot"},
        {{"--ads", "maybe"}, "--ads needs one of"},
        {{"--size", "100"}, "--size"},
        {{"--tap", "1", "0.5", "0.5"}, "need --headless"},
        {{"--headless", "--seconds", "nan"}, "--seconds"},
        {{"--headless", "--seconds", "inf"}, "--seconds"},
        {{"--headless", "--seconds", "-Infinity"}, "--seconds"},
        {{"--headless", "--frame-time", "NaN"}, "--frame-time"},
        {{"--headless", "--screenshot", "a.png", "--at", "inf"}, "--at"},
        {{"--headless", "--tap", "nan", "0.5", "0.5"}, "--tap"},
        {{"--headless", "--tap", "1", "inf", "0.5"}, "--tap"},
        {{"--headless", "--tap", "1", "1.5", "0.5"}, "fractions from 0 to 1"},
        {{"--headless", "--tap", "1", "0.5", "-0.1"}, "fractions from 0 to 1"},
        {{"--headless", "--tap", "-1", "0.5", "0.5"}, "--tap"},
        {{"--language", ""}, "--language"},
        {{"--language", "../../etc"}, "--language"},
        {{"--language", "e"}, "--language"},
        {{"--language", "english-language-pack"}, "--language"},
        {{"--quality", "medium"}, "--quality needs low or high"},
        {{"--quality"}, "--quality"},
    };
    for (auto& c : cases) {
        auto cl = ParseCommandLine(c.args);
        // An accepted command line fails here too, since no fragment is found in an empty error.
        // The failure text reads args[0], so every row needs at least one argument.
        EXPECT_NE(cl.error.find(c.says), std::string::npos) << c.args[0] << ": " << cl.error;
    }
}

// Each numeric option at the edge of what it takes: the last value taken and the first refused.
TEST(CommandLine, NumbersAreTakenUpToTheirBoundsAndRefusedJustPast) {
    struct Case {
        std::vector<std::string> args;
        // True when the parse must leave the error empty. A refused row passes with any message,
        // so the wording is left to the test above.
        bool taken;
    };
    const Case cases[] = {
        // Game seconds to run: from 0.
        {{"--headless", "--seconds", "0"}, true},
        {{"--headless", "--seconds", "-0.001"}, false},
        // Frames to run: a whole number from 0.
        {{"--headless", "--frames", "0"}, true},
        {{"--headless", "--frames", "-1"}, false},
        {{"--headless", "--frames", "1.5"}, false},
        // Seconds per frame: above 0, at most 1.
        {{"--headless", "--frame-time", "0"}, false},
        {{"--headless", "--frame-time", "-0.01"}, false},
        {{"--headless", "--frame-time", "0.0001"}, true},
        {{"--headless", "--frame-time", "1"}, true},
        {{"--headless", "--frame-time", "1.0001"}, false},
        // A screenshot's moment: from 0.
        {{"--headless", "--screenshot", "a.png", "--at", "0"}, true},
        {{"--headless", "--screenshot", "a.png", "--at", "-0.001"}, false},
        // A tap: seconds from 0, x and y fractions from 0 to 1, both ends included.
        {{"--headless", "--tap", "0", "0", "0"}, true},
        {{"--headless", "--tap", "0", "1", "1"}, true},
        {{"--headless", "--tap", "-0.001", "0.5", "0.5"}, false},
        {{"--headless", "--tap", "1", "-0.001", "0.5"}, false},
        {{"--headless", "--tap", "1", "1.001", "0.5"}, false},
        {{"--headless", "--tap", "1", "0.5", "-0.001"}, false},
        {{"--headless", "--tap", "1", "0.5", "1.001"}, false},
        // The window: from 90 x 160 to 8192 x 8192.
        {{"--size", "90x160"}, true},
        {{"--size", "89x160"}, false},
        {{"--size", "90x159"}, false},
        {{"--size", "8192x8192"}, true},
        {{"--size", "8193x960"}, false},
        {{"--size", "540x8193"}, false},
        // Levels to play: from 1 to a million.
        {{"--levels", "1"}, true},
        {{"--levels", "0"}, false},
        {{"--levels", "1000000"}, true},
        {{"--levels", "1000001"}, false},
        // The seed: any whole number, nothing else.
        {{"--seed", "0"}, true},
        {{"--seed", "1.5"}, false},
        {{"--seed", "7x"}, false},
    };
    for (const Case& c : cases) {
        // The arguments joined with spaces, used only to identify the row in a failure.
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        const auto cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.error.empty(), c.taken) << line << "-> \"" << cl.error << "\"";
    }
}

TEST(CommandLine, ScriptLinesBecomeEventsInViewPixelsFromTheBottomLeft) {
    std::string err;
    // Four lines of text give four events: the # line gives none, press and release give one each,
    // and back gives two.
    auto ev = ParseScript("# a tap in the middle near the top\n0.5 press 0.5 0.25\n0.6 release 0.5 0.25\n1 back\n", 540,
                          960, err);
    ASSERT_EQ(err, "");
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, ScriptedEvent::Kind::Press);
    EXPECT_FLOAT_EQ(ev[0].position.x, 270.0f);
    // Scripts measure y down from the top and events measure it up from the bottom, so 0.25
    // becomes (1 - 0.25) * 960 = 720. x is only scaled: 0.5 * 540 = 270.
    EXPECT_FLOAT_EQ(ev[0].position.y, 720.0f);
    // A single back line expands to a down and an up event, in that order.
    EXPECT_EQ(ev[2].kind, ScriptedEvent::Kind::BackDown);
    EXPECT_EQ(ev[3].kind, ScriptedEvent::Kind::BackUp);
    // err is known to be empty from the assertion above, so the text found next was written by
    // this call.
    ParseScript("1 wiggle 0 0\n", 540, 960, err);
    EXPECT_NE(err.find("line 1"), std::string::npos);
}

TEST(CommandLine, ScriptLinesWithNumbersThatAreNoTimesOrFractionsAreRefused) {
    const char* bad[] = {"nan press 0.5 0.5", "inf press 0.5 0.5", "-1 press 0.5 0.5", "-0.001 press 0.5 0.5",
                         "1 press nan 0.5", "1 move 0.5 inf", "1 press 1.01 0.5", "1 press 1.001 0.5",
                         "1 press -0.001 0.5", "1 release 0.5 -0.5", "1 release 0.5 1.001"};
    for (const char* line : bad) {
        std::string err;
        auto ev = ParseScript(std::string("0 press 0.1 0.1\n") + line + "\n", 540, 960, err);
        EXPECT_NE(err.find("line 2"), std::string::npos) << line << " -> " << err;
        // One bad line discards the whole script: the valid press before it is not returned
        // either.
        EXPECT_TRUE(ev.empty()) << line;
    }
}

TEST(CommandLine, ScriptLinesAtTheEdgesOfTheViewAndAtTimeZeroAreTaken) {
    std::string err;
    auto ev = ParseScript("0 press 0 0\n0.1 move 1 1\n0.2 release 1 0\n", 540, 960, err);
    EXPECT_EQ(err, "");
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_FLOAT_EQ(ev[0].position.x, 0.0f);
    // Fraction 0 is the top edge, which is the full height of 960 when measured from the bottom.
    // The move to 1 1 therefore ends at the bottom right, (540, 0).
    EXPECT_FLOAT_EQ(ev[0].position.y, 960.0f);
    EXPECT_FLOAT_EQ(ev[1].position.x, 540.0f);
    EXPECT_FLOAT_EQ(ev[1].position.y, 0.0f);
}

TEST(CommandLine, LanguageCodesAsPlatformsGiveThemAreAccepted) {
    // Covers a bare language, a script or region part, both separators and a numeric region.
    for (const char* code : {"en", "ja", "zh-Hans", "zh_TW", "pt-BR", "fr", "es-419"}) {
        auto cl = ParseCommandLine({"--language", code});
        EXPECT_EQ(cl.error, "") << code;
        // The code is passed on exactly as typed: zh_TW keeps its underscore and its capitals.
        EXPECT_EQ(cl.config.gameArgs, (std::vector<std::string>{std::string("language=") + code}));
    }
}

TEST(CommandLine, QualityAndDrawingOfHeadlessRuns) {
    // An empty argument list is valid, and leaves the quality at Default instead of choosing Low
    // or High.
    EXPECT_EQ(ParseCommandLine({}).config.quality, GraphicsQuality::Default);
    EXPECT_EQ(ParseCommandLine({"--quality", "low"}).config.quality, GraphicsQuality::Low);
    EXPECT_EQ(ParseCommandLine({"--quality", "high"}).config.quality, GraphicsQuality::High);
    // The app's headless runs draw only what they capture, unless asked to draw every frame.
    EXPECT_TRUE(ParseCommandLine({"--headless"}).config.drawOnlyCaptures);
    EXPECT_FALSE(ParseCommandLine({"--headless", "--draw-every-frame"}).config.drawOnlyCaptures);
    EXPECT_TRUE(ParseCommandLine({"--headless"}).config.handleSignals);
}

// The game view in a surface: a 9:16 surface is the view itself; a taller one up to 9:21 is
// filled whole; beyond that, and on a wider one, the view is centred with room around it.
TEST(CommandLine, TheViewFillsPortraitSurfacesUpToTheTallestPhones) {
    // Bars split the spare room evenly. At 540 x 1400 the view is 540 * 21 / 9 = 1260 high,
    // leaving (1400 - 1260) / 2 = 70 below it. At 1280 x 720 it is 720 * 9 / 16 = 405 wide, and
    // half of the remaining 875 is cut down to 437 whole pixels.
    struct Case {
        int w, h;
        ViewRect view;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},      // the desktop's default window
        {780, 1688, {0, 0, 780, 1688}},    // 390 x 844 at two device pixels (9:19.5)
        {900, 2100, {0, 0, 900, 2100}},    // 9:21 exactly
        {540, 1400, {0, 70, 540, 1260}},   // taller than 9:21: bars above and below
        {768, 1024, {96, 0, 576, 1024}},   // a tablet: bars at the sides
        {1280, 720, {437, 0, 405, 720}},   // landscape
        {0, 960, {0, 0, 540, 960}},        // no surface yet: the default view
    };
    for (const Case& c : cases) {
        const ViewRect v = FitPortrait(c.w, c.h);
        EXPECT_EQ(v.x, c.view.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.view.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.view.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.view.height) << c.w << "x" << c.h;
    }
}
