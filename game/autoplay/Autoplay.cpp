/*
 * Plays the game by itself. Each frame the driver first checks whether a level has begun or ended,
 * then carries out at most one step of the current gesture through the runtime's input queue. When
 * no gesture runs and the cooldown is over, the players are asked in the order they were added,
 * and the first with steps to make keeps control until its gesture ends. What was noted at the
 * start of Play is compared with the state at its end to give one printed line per level. The
 * settings read from the arguments decide whether the hub tour and the monkey join in.
 */
#include "game/autoplay/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/BlobAutoplay.h"
#include "game/autoplay/DecorationAutoplay.h"
#include "game/autoplay/DippingAutoplay.h"
#include "game/autoplay/FilingAutoplay.h"
#include "game/autoplay/HubAutoplay.h"
#include "game/autoplay/HubTour.h"
#include "game/autoplay/MarbleAutoplay.h"
#include "game/autoplay/MixingAutoplay.h"
#include "game/autoplay/Monkey.h"
#include "game/autoplay/PowderPanelAutoplay.h"
#include "game/autoplay/RewardsAutoplay.h"
#include "game/autoplay/SandingAutoplay.h"
#include "game/flow/GameFlow.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"

namespace {
// Frames left between two gestures, so that screens can answer the last touch.
constexpr int kCooldownFrames = 3;

// A steady clock is not moved by changes to the system time, and only differences between two
// readings mean anything.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void AutoplayDriver::AddPlayer(std::unique_ptr<AutoplayPlayer> player) { mPlayers.push_back(std::move(player)); }

// The seed is read here once, so it has to be set before Awake runs; mt19937 uses only its low 32
// bits.
void AutoplayDriver::Awake() {
    mRandom.seed(static_cast<std::mt19937::result_type>(seed));
    mWallStart = WallSeconds();
    if (auto* rt = engine::Runtime::Current()) {
        // The level counts and the gesture under way live in this object, so it has to outlast
        // scene changes.
        rt->scene().DontDestroyOnLoad(gameObject());
        mQuitting = rt->Quitting.Subscribe([this] { PrintSummary(); });
    }
}

void AutoplayDriver::OnDestroy() {
    PrintSummary();
    // The handler captures this component, so it must not outlive it.
    mQuitting.Reset();
}

std::string AutoplayDriver::SummaryLine() const {
    const engine::Runtime* rt = engine::Runtime::Current();
    const double game = rt ? rt->time() : 0.0;
    // The floor keeps the ratio below from dividing by zero. For example, 600 game seconds in 10
    // wall seconds print as 60x.
    const double wall = std::max(WallSeconds() - mWallStart, 1e-6);
    char line[256];
    std::snprintf(line, sizeof line,
                  "autoplay: %d levels in %.1f game seconds (%.1f in levels), %d coins, %.1f wall seconds, %.0fx",
                  mLevelsFinished, game, mGameSecondsInLevels, Progress::Instance().Currency(), wall, game / wall);
    return line;
}

// Both quitting and destruction lead here, and the flag lets only the first of them print.
void AutoplayDriver::PrintSummary() {
    if (mSummaryPrinted) return;
    mSummaryPrinted = true;
    std::printf("%s\n", SummaryLine().c_str());
    std::fflush(stdout);
}

// The level is watched before the players are asked: the first frame of a level clears the old
// remarks, and in the other order it would also wipe a remark made in that same frame.
void AutoplayDriver::Update() {
    WatchLevel();
    PlayStep();
}

// Works on the change into and out of the Play state, with mInLevel remembering the last frame's
// answer, so a level is opened and closed once however many frames it lasts.
void AutoplayDriver::WatchLevel() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    GameFlow* flow = AutoplayView::Flow(rt->scene());
    if (!flow) return;
    const bool playing = flow->CurrentStateId() == GameState::Play;
    Progress& p = Progress::Instance();
    if (playing && !mInLevel) {
        mInLevel = true;
        mLevelStart = rt->time();
        mLevelNumber = p.CurrentLevel();
        mOverallLevel = p.OverallLevel();
        mCoinsAtStart = p.Currency();
        mNotes.clear();
        // Stars and phases stay 0 unless the phases' completion event arrives before Play is left.
        mStars = 0;
        mPhases = 0;
        // The subscription is kept from level to level, so a second handler is not added; if no
        // control was found, the next level start tries again.
        if (mSubscriptions.Size() == 0)
            if (auto* control = rt->scene().FindObjectOfType<PlayPhasesControl>(true))
                mSubscriptions += control->OnAllPhasesComplete.Subscribe([this, control] {
                    mStars = control->starRatingCounter;
                    mPhases = control->TotalPhaseCount();
                });
    } else if (!playing && mInLevel) {
        // Leaving Play is what counts as finishing, whichever state follows.
        mInLevel = false;
        ++mLevelsFinished;
        mGameSecondsInLevels += rt->time() - mLevelStart;
        char line[256];
        std::snprintf(line, sizeof line,
                      "autoplay: level %d (overall %d): %d phases, %d stars, %+d coins (%d in all), %.1f game seconds",
                      mLevelNumber, mOverallLevel, mPhases, mStars, p.Currency() - mCoinsAtStart, p.Currency(),
                      rt->time() - mLevelStart);
        std::string text = line;
        for (const std::string& note : mNotes) text += "; " + note;
        mNotes.clear();
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        // Listeners get the line before a quit may be requested below, so they also hear of the
        // last level.
        LevelFinished.Raise(text);
        if (levelsToPlay > 0 && mLevelsFinished >= levelsToPlay) rt->RequestQuit();
    }
}

// A gesture is never interrupted by another player: nobody is asked again until its last step is
// done and three idle frames have passed.
void AutoplayDriver::PlayStep() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    if (!mGesture) {
        if (mCooldown > 0) {
            --mCooldown;
            return;
        }
        AutoplayContext context{rt->scene(), mRandom, rt->time()};
        context.notes = &mNotes;
        for (auto& player : mPlayers) {
            // Gestures without steps are passed over, which keeps the index into the steps below
            // valid.
            if (auto g = player->Next(context); g && !g->steps.empty()) {
                mGesture = std::move(g);
                mStep = 0;
                mWaitLeft = 0;
                mActive = std::string(player->name());
                break;
            }
        }
        if (!mGesture) return;
    }
    const GestureStep& step = mGesture->steps[mStep];
    bool advance = true;
    switch (step.kind) {
        case GestureStep::Kind::Press: rt->QueuePointer({engine::PointerEvent::Kind::Press, step.position}); break;
        case GestureStep::Kind::Move: rt->QueuePointer({engine::PointerEvent::Kind::Move, step.position}); break;
        case GestureStep::Kind::Release: rt->QueuePointer({engine::PointerEvent::Kind::Release, step.position}); break;
        case GestureStep::Kind::Back:
            rt->QueueBack(true);
            rt->QueueBack(false);
            break;
        case GestureStep::Kind::Wait:
            // Zero means the wait has not begun. A wait of 2 is loaded and drops to 1 in the first
            // frame, then reaches 0 and moves on in the second, so a Wait step needs at least one
            // frame.
            if (mWaitLeft == 0) mWaitLeft = step.frames;
            advance = --mWaitLeft == 0;
            break;
    }
    if (advance && ++mStep >= mGesture->steps.size()) {
        mGesture.reset();
        mActive.clear();
        mCooldown = kCooldownFrames;
    }
}

// Unknown arguments are ignored, and a repeated one overrides the earlier. Numbers that cannot be
// read become 0, so "levels=x" means no limit, and values out of range are pulled in:
// "autoplay-vip=1.5" gives 1.
AutoplaySettings AutoplaySettings::FromArgs(const std::vector<std::string>& gameArgs, uint64_t seed) {
    AutoplaySettings s;
    s.seed = seed;
    for (const std::string& arg : gameArgs) {
        if (arg == "autoplay") s.enabled = true;
        else if (arg.rfind("levels=", 0) == 0) s.levels = std::max(0, std::atoi(arg.c_str() + 7));
        else if (arg == "autoplay-hub-tour") s.hubTour = true;
        else if (arg.rfind("autoplay-vip=", 0) == 0) s.vipTakeChance = std::clamp(std::atof(arg.c_str() + 13), 0.0, 1.0);
        else if (arg.rfind("autoplay-design=", 0) == 0) s.design = arg.substr(16);
        else if (arg == "monkey") s.monkey = true;
        else if (arg.rfind("monkey-seconds=", 0) == 0) s.monkeySeconds = std::max(0.0, std::atof(arg.c_str() + 15));
    }
    return s;
}

// The order of the AddPlayer calls is the order of priority, so the hub tour, when asked for,
// comes before the ordinary hub player.
AutoplayDriver& CreateAutoplay(const AutoplaySettings& settings) {
    auto& go = engine::CreateGameObject("Autoplay");
    // The object stays inactive until it is fully set up, so that the seed and the players are in
    // place before it starts.
    go.SetActive(false);
    auto& driver = go.AddComponent<AutoplayDriver>();
    driver.seed = settings.seed;
    driver.levelsToPlay = settings.levels;
    if (settings.hubTour) driver.AddPlayer(std::make_unique<HubTourAutoplay>());
    auto hub = std::make_unique<HubAutoplay>();
    hub->vipTakeChance = settings.vipTakeChance;
    driver.AddPlayer(std::move(hub));
    driver.AddPlayer(std::make_unique<SandingAutoplay>());
    driver.AddPlayer(std::make_unique<MixingAutoplay>());
    auto panel = std::make_unique<PowderPanelAutoplay>();
    // This chance is not part of the settings but is read from the runtime's own arguments; with
    // no runtime the player keeps its default.
    if (auto* rt = engine::Runtime::Current()) panel->requestChance = PowderPanelAutoplay::RequestChanceFromArgs(rt->config().gameArgs);
    driver.AddPlayer(std::move(panel));
    driver.AddPlayer(std::make_unique<DippingAutoplay>());
    driver.AddPlayer(std::make_unique<BlobAutoplay>());
    driver.AddPlayer(std::make_unique<FilingAutoplay>());
    driver.AddPlayer(std::make_unique<MarbleAutoplay>());
    auto decoration = std::make_unique<DecorationAutoplay>();
    decoration->design = settings.design;
    driver.AddPlayer(std::move(decoration));
    auto rewards = std::make_unique<RewardsAutoplay>();
    if (auto* rt = engine::Runtime::Current()) rewards->videoChance = RewardsAutoplay::VideoChanceFromArgs(rt->config().gameArgs);
    driver.AddPlayer(std::move(rewards));
    if (settings.monkey) {
        auto& monkey = go.AddComponent<Monkey>();
        monkey.seed = settings.seed;
        if (settings.enabled) {
            // The monkey first, then autoplay takes over the level it left.
            driver.SetEnabled(false);
            go.SetActive(true);
            auto* d = &driver;
            auto* m = &monkey;
            // The hand-over relies on this delayed call still coming due while the driver is
            // disabled. Both pointers refer to components of the same object.
            driver.Invoke("TakeOver", static_cast<float>(settings.monkeySeconds), [d, m] {
                m->SetEnabled(false);
                d->SetEnabled(true);
            });
            return driver;
        }
        // With the monkey alone the driver still exists and is returned, but stays disabled.
        driver.SetEnabled(false);
    }
    go.SetActive(true);
    return driver;
}
