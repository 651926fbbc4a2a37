/*
 * Turns the program's arguments into a run configuration, or into one message saying what is
 * wrong. ParseCommandLine walks the arguments once, checking each value as it is read and storing
 * it in the RunConfig or as a string in gameArgs. Work that depends on several options waits until
 * the walk ends: the view size is worked out then, and the script file and taps are turned into
 * events scaled to that view. ParseScript does the same scaling for text lines and can be called
 * alone. Both parsers stop at the first error and report it as text, and the small checkers above
 * them do not let a number exception escape.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/platform/Platform.h"

namespace engine {

namespace {
// A finite number: "nan", "inf" and the like are refused, as is anything after the number.
bool ToDouble(const std::string& s, double& out) {
    // std::stod throws when there is no number ("" or "abc") and when the value does not fit a
    // double ("1e999"); both become a plain false here.
    try {
        size_t used = 0;
        // For "5s" `used` is 1 while the size is 2, so the text is refused. `out` is written
        // before that test, so after a false result it may hold a rejected value and must not be
        // used.
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
bool IsFraction(double v) { return v >= 0.0 && v <= 1.0; }
// A language tag as the platform gives them: "en", "ja", "zh-Hans", "pt_BR" (letters and digits
// in parts of 1 to 8, the first of 2 or 3 letters).
bool IsLanguageTag(const std::string& s) {
    size_t start = 0;
    // Each round takes one part up to the next "-" or "_". For "zh-Hans" the first part is "zh"
    // (end at 2), then start becomes 3 and "Hans" runs to the end of the string, which returns
    // true.
    for (int part = 0;; ++part) {
        size_t end = s.find_first_of("-_", start);
        std::string p = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (p.empty() || p.size() > 8) return false;
        for (char ch : p) {
            const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
            // Digits pass only after the first part, so "es-419" is accepted and "e5" is not. The
            // explicit ranges keep the test to ASCII whatever the locale.
            if (!letter && !(part > 0 && ch >= '0' && ch <= '9')) return false;
        }
        if (part == 0 && (p.size() < 2 || p.size() > 3)) return false;
        if (end == std::string::npos) return true;
        // After a trailing separator, as in "en-", start equals the string's size; substr then
        // gives an empty part, which the next round refuses.
        start = end + 1;
    }
}
bool ToInt(const std::string& s, int64_t& out) {
    // Reads base 10 with an optional minus; a plus sign or leading space is refused. Overflow sets
    // r.ec, and leftover text such as the ".5" of "12.5" leaves r.ptr short of the end.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The parser does not read this text, so an option added, renamed or given other limits in
// ParseCommandLine has to be changed here by hand too.
std::string Usage() {
    return "usage: nailsalon [options]\n"
           "  --headless            run without a window (fixed frame time)\n"
           "  --no-render           headless: draw nothing (fastest)\n"
           "  --draw-every-frame    headless: draw every frame, as a window does (else only captured ones)\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --frames N            stop after N frames\n"
           "  --frame-time S        headless: game seconds per frame (default 0.016667)\n"
           "  --screenshot FILE     write a PNG of the game view (with --at; repeatable)\n"
           "  --at S                when to take the screenshot before it (seconds, default 0)\n"
           "  --script FILE         headless touch script: lines \"<s> press|move|release <x> <y>\" or \"<s> back\",\n"
           "                        x and y as fractions of the view from its top left\n"
           "  --tap S X Y           a tap at S seconds at fractions X, Y of the view (repeatable)\n"
           "  --data-dir DIR        the user's data folder (default $XDG_DATA_HOME/nailsalon)\n"
           "  --size WxH            window or headless view size (default 540x960)\n"
           "  --seed N              fix the random source\n"
           "  --ads MODE            rewarded videos: instant (default), video, decline, unavailable\n"
           "  --language CODE       override the device language (en, ja, zh-Hans, ...)\n"
           "  --quality low|high    graphics for slow machines (low: small shadow map, no multisampling)\n"
           "                        or the largest shadow map (high); default: sized to the view\n"
           "  --fluid cpu|gpu       run the marble fluid on the CPU or on GL compute (default: GL when it has compute)\n"
           "  --fluid-size N        side of the marble fluid's grid, 32 to 512 in steps of 8 (default 256)\n"
           "  --autoplay            the game plays itself, like a careful player (with --seed)\n"
           "  --levels N            with --autoplay: end the run after N levels\n"
           "  --autoplay-design D   with --autoplay: always take design D (stencil, charms, painting, marble)\n"
           "  --hub-tour            with --autoplay: first visit every hub screen once\n"
           "  --monkey              random touches, flicks, long holds, back keys and focus changes\n"
           "  --record-input FILE   write every touch and back key of the session as a touch script\n"
           "  --log                 print the game's log\n"
           "  --scene NAME          start in the named scene instead of the game's first (tools: AppIcon)\n"
           "  --help                show this text\n";
}

// `error` is written only on failure and not cleared on success, so the caller passes in an empty
// string and tests it afterwards. A bad line discards the events gathered before it. Events come
// out in line order; nothing here sorts them by time.
std::vector<ScriptedEvent> ParseScript(const std::string& text, int viewWidth, int viewHeight, std::string& error) {
    std::vector<ScriptedEvent> out;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before comments and blank lines are skipped, so the number in a message matches
        // the line in an editor.
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string t, kind;
        // Nothing left after cutting the comment means a blank line, which is not an error.
        if (!(ls >> t)) continue;
        ScriptedEvent e;
        if (!ToDouble(t, e.at) || e.at < 0 || !(ls >> kind)) {
            error = "script line " + std::to_string(lineNo) + ": expected \"<seconds> <event> ...\"";
            return {};
        }
        // One "back" line becomes a full key press: "2 back" gives BackDown at 2.0 and BackUp at
        // 2.05. It is handled before the coordinates are read because it has none.
        if (kind == "back") {
            ScriptedEvent up = e;
            e.kind = ScriptedEvent::Kind::BackDown;
            up.kind = ScriptedEvent::Kind::BackUp;
            up.at += 0.05;
            out.push_back(e);
            out.push_back(up);
            continue;
        }
        double x = 0, y = 0;
        std::string xs, ys;
        if (!(ls >> xs >> ys) || !ToDouble(xs, x) || !ToDouble(ys, y)) {
            error = "script line " + std::to_string(lineNo) + ": expected x and y after \"" + kind + "\"";
            return {};
        }
        if (!IsFraction(x) || !IsFraction(y)) {
            error = "script line " + std::to_string(lineNo) + ": x and y are fractions of the view, from 0 to 1";
            return {};
        }
        if (kind == "press") e.kind = ScriptedEvent::Kind::Press;
        else if (kind == "move") e.kind = ScriptedEvent::Kind::Move;
        else if (kind == "release") e.kind = ScriptedEvent::Kind::Release;
        else {
            error = "script line " + std::to_string(lineNo) + ": unknown event \"" + kind + "\"";
            return {};
        }
        // Script y runs down from the top while event positions run up from the bottom, hence 1 -
        // y. In a 540x960 view, "0.5 0.25" becomes (270, 720).
        e.position = {static_cast<float>(x * viewWidth), static_cast<float>((1.0 - y) * viewHeight)};
        out.push_back(e);
    }
    return out;
}

// When an option is repeated, single settings keep the last value, while screenshots, taps and
// gameArgs gather every one in order.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    RunConfig& c = cl.config;
    std::string scriptFile;
    bool drawEveryFrame = false;
    struct Tap { double at, x, y; };
    // Taps stay as fractions until the loop ends, since a --size further along the line can still
    // change the view.
    std::vector<Tap> taps;
    // Returns a copy of the result with the message set. The config in it may be half filled or
    // hold the refused value, so `error` has to be looked at first.
    auto fail = [&](std::string msg) {
        cl.error = std::move(msg);
        return cl;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` past the value so the loop does not read it as an option. The next argument is
        // taken whatever it looks like, which is what lets --seed accept -5.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after --help still sets an error beside the help
            // flag.
            cl.help = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--no-render") {
            c.render = false;
        } else if (a == "--draw-every-frame") {
            drawEveryFrame = true;
        } else if (a == "--log") {
            c.log = true;
        } else if (a == "--seconds") {
            if (!value(v) || !ToDouble(v, c.maxSeconds) || c.maxSeconds < 0) return fail("--seconds needs a number of seconds");
        } else if (a == "--frames") {
            if (!value(v) || !ToInt(v, c.maxFrames) || c.maxFrames < 0) return fail("--frames needs a whole number");
        } else if (a == "--frame-time") {
            // Zero is refused and exactly 1 is accepted.
            if (!value(v) || !ToDouble(v, c.frameTime) || c.frameTime <= 0 || c.frameTime > 1)
                return fail("--frame-time needs seconds between 0 and 1");
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            c.screenshots.push_back({v, 0.0});
        } else if (a == "--at") {
            double at = 0;
            if (!value(v) || !ToDouble(v, at) || at < 0) return fail("--at needs a number of seconds");
            if (c.screenshots.empty()) return fail("--at goes after --screenshot FILE");
            // Applies to the latest screenshot only: "--screenshot a.png --at 2 --screenshot
            // b.png" takes a.png at 2 seconds and leaves b.png at 0.
            c.screenshots.back().at = at;
        } else if (a == "--script") {
            if (!value(scriptFile)) return fail("--script needs a file name");
        } else if (a == "--tap") {
            Tap t{};
            std::string s1, s2, s3;
            if (!value(s1) || !value(s2) || !value(s3) || !ToDouble(s1, t.at) || !ToDouble(s2, t.x) || !ToDouble(s3, t.y))
                return fail("--tap needs seconds and x and y fractions");
            if (t.at < 0 || !IsFraction(t.x) || !IsFraction(t.y))
                return fail("--tap needs seconds from 0 and x and y fractions from 0 to 1");
            taps.push_back(t);
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            c.dataDir = v;
        } else if (a == "--size") {
            int64_t w = 0, h = 0;
            size_t x = 0;
            // The tests run left to right, so `x` is valid before substr uses it. "540x960" splits
            // at 3 into "540" and "960"; "540x960x2" fails because "960x2" is not a whole number.
            // The limits are checked on 64-bit values, which makes the casts to int below
            // lossless.
            if (!value(v) || (x = v.find('x')) == std::string::npos || !ToInt(v.substr(0, x), w) ||
                !ToInt(v.substr(x + 1), h) || w < 90 || h < 160 || w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT, for example 540x960");
            c.width = static_cast<int>(w);
            c.height = static_cast<int>(h);
        } else if (a == "--seed") {
            int64_t seed = 0;
            if (!value(v) || !ToInt(v, seed)) return fail("--seed needs a whole number");
            // A negative seed wraps modulo 2^64, so -1 becomes 18446744073709551615.
            c.seed = static_cast<uint64_t>(seed);
        } else if (a == "--ads") {
            if (!value(v) || (v != "instant" && v != "video" && v != "decline" && v != "unavailable"))
                return fail("--ads needs one of: instant, video, decline, unavailable");
            c.gameArgs.push_back("ads=" + v);
        } else if (a == "--quality") {
            if (!value(v) || (v != "low" && v != "high")) return fail("--quality needs low or high");
            c.quality = v == "low" ? GraphicsQuality::Low : GraphicsQuality::High;
        } else if (a == "--fluid") {
            if (!value(v) || (v != "cpu" && v != "gpu")) return fail("--fluid needs cpu or gpu");
            c.gameArgs.push_back("fluid=" + v);
        } else if (a == "--fluid-size") {
            int64_t n = 0;
            if (!value(v) || !ToInt(v, n) || n < 32 || n > 512 || n % 8 != 0)
                return fail("--fluid-size needs a whole number from 32 to 512, a multiple of 8");
            // Built from the parsed number rather than the typed text, so "0256" is passed on as
            // "256".
            c.gameArgs.push_back("fluid-size=" + std::to_string(n));
        } else if (a == "--autoplay") {
            c.gameArgs.push_back("autoplay");
        } else if (a == "--autoplay-design") {
            if (!value(v) || (v != "stencil" && v != "charms" && v != "painting" && v != "marble"))
                return fail("--autoplay-design needs one of: stencil, charms, painting, marble");
            c.gameArgs.push_back("autoplay-design=" + v);
        } else if (a == "--hub-tour") {
            c.gameArgs.push_back("autoplay-hub-tour");
        } else if (a == "--levels") {
            int64_t levels = 0;
            if (!value(v) || !ToInt(v, levels) || levels < 1 || levels > 1000000) return fail("--levels needs a whole number of levels");
            c.gameArgs.push_back("levels=" + std::to_string(levels));
        } else if (a == "--monkey") {
            c.gameArgs.push_back("monkey");
        } else if (a == "--record-input") {
            if (!value(v) || v.empty()) return fail("--record-input needs a file name");
            c.recordInput = v;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            c.firstScene = v;
        } else if (a == "--language") {
            if (!value(v) || !IsLanguageTag(v)) return fail("--language needs a language code such as en, ja or zh-Hans");
            c.gameArgs.push_back("language=" + v);
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    // An empty --data-dir was refused above, so empty here means the option was not given.
    if (c.dataDir.empty()) c.dataDir = DefaultDataDir();
    // A run of the app behaves like a command: SIGINT and SIGTERM end it with the save written,
    // and headless it draws only the frames it writes out.
    c.handleSignals = true;
    c.drawOnlyCaptures = !drawEveryFrame;
    // Has to come after the loop, when the size is final, so that --script and --tap may stand
    // before --size.
    ViewRect view = FitPortrait(c.width, c.height);
    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile);
        if (!in) return fail("cannot read the script " + scriptFile);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string err;
        auto events = ParseScript(ss.str(), view.width, view.height, err);
        if (!err.empty()) return fail(err);
        c.script.insert(c.script.end(), events.begin(), events.end());
    }
    for (auto& t : taps) {
        glm::vec2 p{static_cast<float>(t.x * view.width), static_cast<float>((1.0 - t.y) * view.height)};
        // A tap is a press and a release 0.05 seconds later at the same point. These events go
        // after all of the script's, whatever their times.
        c.script.push_back({t.at, ScriptedEvent::Kind::Press, p});
        c.script.push_back({t.at + 0.05, ScriptedEvent::Kind::Release, p});
    }
    // Checked last so that --headless may come anywhere on the line. It looks at the resulting
    // events, so a script file holding only comments passes without --headless.
    if (!c.script.empty() && !c.headless) return fail("--script and --tap need --headless");
    return cl;
}

}  // namespace engine
