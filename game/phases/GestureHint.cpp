/*
 * Shows a ghost hand acting out the awaited gesture when the player has been idle for a while.
 * GestureHint components enter a shared list while enabled, and Current picks the newest one that
 * is armed. HintHandView asks for it on each Update, counts the idle time and, once that is long
 * enough, runs a looping clock through Pose, which turns the time into fingertip place, press
 * depth, fade and ring. The points are in screen pixels; the GestureHints functions at the end
 * work them out from world positions, UI elements or the meshes of an object.
 */
#include "game/phases/GestureHint.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Ease.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/assets/GuideSprites.h"
#include "game/uikit/UiKit.h"

namespace {
using glm::vec2;

// The hints enabled now, each with the order it was enabled in.
std::vector<GestureHint*>& Enabled() {
    // Holds plain pointers without owning them; OnDisable takes each one out again.
    static std::vector<GestureHint*> hints;
    return hints;
}
uint64_t gNextOrder = 1;

// Sort order of the hint canvas: over the steps' panels, the design panel and the marble
// windows (which the hand points into), under the coin counter and the fades.
constexpr int kHintOrder = 42;
constexpr float kHandSize = 250.0f;   // canvas units
constexpr float kRingSize = 150.0f;
constexpr float kHandTilt = -14.0f;   // degrees: the finger leans a little left, as a right hand's does
const vec2 kApproachFrom{70.0f, -80.0f};  // pixels from the first point the hand comes in from

// The phases of one loop of a gesture, in seconds.
struct Timing {
    float press;    // the finger goes down
    float release;  // and comes up
    float gone;     // faded away; the loop rests until its end
    float length;
};

// The times must rise from press to length, and gone must lie more than 0.15 s after release,
// because Pose divides by the gaps between them. A tap fits: its fade runs from 0.65 to 1.3 s.
Timing TimingOf(GestureHint::Kind kind) {
    switch (kind) {
        case GestureHint::Kind::Tap: return {0.35f, 0.5f, 1.3f, 1.7f};
        case GestureHint::Kind::Hold: return {0.35f, 1.75f, 2.2f, 2.6f};
        case GestureHint::Kind::Drag: return {0.35f, 1.4f, 1.85f, 2.3f};
        case GestureHint::Kind::Scrub: return {0.35f, 1.95f, 2.4f, 2.8f};
        case GestureHint::Kind::Swirl: return {0.35f, 2.15f, 2.6f, 3.0f};
    }
    return {0.35f, 0.5f, 1.3f, 1.7f};
}

float Smooth(float t) { return engine::Evaluate(engine::Ease::InOutSine, std::clamp(t, 0.0f, 1.0f)); }

// Where the fingertip is along the gesture at `u` (0 at the press, 1 at the release).
vec2 Along(GestureHint::Kind kind, const std::vector<vec2>& p, float u) {
    // Needs at least one point. With a single one b equals a, so a drag, scrub or swirl stays on
    // the spot.
    const vec2 a = p[0], b = p.size() > 1 ? p[1] : p[0];
    switch (kind) {
        case GestureHint::Kind::Tap:
        case GestureHint::Kind::Hold: return a;
        case GestureHint::Kind::Drag: return glm::mix(a, b, Smooth(u));
        case GestureHint::Kind::Scrub: {
            // Three legs: a to b, back to a, to b again.
            const float legs = u * 3.0f;
            // At u = 0.5 legs is 1.5: leg 1, half done, so the tip is midway from b back to a. At
            // u = 1 the min holds leg 2 with k = 1, which ends on b.
            const int leg = std::min(2, static_cast<int>(legs));
            const float k = Smooth(legs - static_cast<float>(leg));
            return leg % 2 == 0 ? glm::mix(a, b, k) : glm::mix(b, a, k);
        }
        case GestureHint::Kind::Swirl: {
            // a is the centre and b the starting point on the rim. The 1.25 turns end a quarter
            // turn further on: with a at (0, 0) and b at (100, 0) the tip stops at (0, 100).
            const vec2 r = b - a;
            const float angle = Smooth(u) * 1.25f * 6.2831853f;
            const float c = std::cos(angle), s = std::sin(angle);
            return a + vec2(r.x * c - r.y * s, r.x * s + r.y * c);
        }
    }
    return a;
}
}  // namespace

// ---- GestureHint ---------------------------------------------------------------------------

bool GestureHint::armed() const {
    if (!enabled() || !gameObject().activeInHierarchy()) return false;
    // A hint with no waiting condition counts as ready whenever it is active.
    return !waiting || waiting();
}

GestureHint* GestureHint::Current() {
    GestureHint* best = nullptr;
    // The highest order wins among the armed hints, so when the newest is not waiting, an older
    // one that is still enabled takes over.
    for (GestureHint* h : Enabled())
        if (h->armed() && (!best || h->mOrder > best->mOrder)) best = h;
    return best;
}

void GestureHint::OnEnable() {
    // Enabling again gives a new number, which puts this hint ahead of those enabled before.
    mOrder = gNextOrder++;
    Enabled().push_back(this);
}

void GestureHint::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// ---- HintHandView --------------------------------------------------------------------------

HintHandView& BuildHintHand() {
    auto& canvas = UiKit::MakeCanvas("HintCanvas", kHintOrder);
    auto& group = canvas.gameObject().AddComponent<engine::CanvasGroup>();
    // The canvas lies over the panels, so it must let touches through to whatever the hand points
    // at.
    group.interactable = false;
    group.blocksRaycasts = false;
    auto& view = canvas.gameObject().AddComponent<HintHandView>();

    auto& ring = UiKit::Element("ring", &canvas.transform(), {0.0f, 0.0f}, {kRingSize, kRingSize});
    ring.pivot = {0.5f, 0.5f};
    view.ringImage = &UiKit::Picture(ring, GuideSprites::TouchRing(), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    view.ring = &ring;
    auto& hand = UiKit::Element("hand", &canvas.transform(), {0.0f, 0.0f}, {kHandSize, kHandSize});
    // With the pivot on the fingertip, Pose can put the tip straight on the point, and the tilt
    // and the press scaling leave it there.
    hand.pivot = GuideSprites::kHandTip;
    hand.transform().SetLocalRotation(glm::angleAxis(glm::radians(kHandTilt), glm::vec3(0, 0, 1)));
    view.handImage = &UiKit::Picture(hand, GuideSprites::PointingHand());
    view.hand = &hand;
    ring.gameObject().SetActive(false);
    hand.gameObject().SetActive(false);
    return view;
}

// Sets the loop back to 0, so the next showing begins with the approach. The idle time is left to
// the caller.
void HintHandView::Hide() {
    mShown = false;
    mLoop = 0.0f;
    if (hand) hand->gameObject().SetActive(false);
    if (ring) ring->gameObject().SetActive(false);
}

void HintHandView::Update() {
    GestureHint* current = GestureHint::Current();
    if (current != mHint) {
        // A new gesture is awaited: the wait starts afresh.
        mHint = current;
        mIdle = 0.0f;
        Hide();
    }
    if (!mHint) return;
    // Any touch, or a true answer from quiet, starts the wait again from zero.
    if (engine::Input::GetPointer() || engine::Input::GetPointerDown() || engine::Input::GetPointerUp() || (quiet && quiet())) {
        mIdle = 0.0f;
        if (mShown) Hide();
        return;
    }
    mIdle += engine::Time::DeltaTime();
    if (mIdle < GestureHint::kIdleSeconds || !mHint->points) return;
    const std::vector<vec2> points = mHint->points();
    // The idle time is kept here, so the hand returns as soon as the hint has points again.
    if (points.empty()) {
        Hide();
        return;
    }
    if (!mShown) {
        mShown = true;
        if (hand) hand->gameObject().SetActive(true);
        if (ring) ring->gameObject().SetActive(true);
    }
    const Timing timing = TimingOf(mHint->kind);
    // The remainder is carried over, which keeps the loop even: for a tap of 1.7 s, 1.69 + 0.02
    // goes on at 0.01.
    mLoop = std::fmod(mLoop + engine::Time::DeltaTime(), timing.length);
    Pose(*mHint, mLoop);
}

// Computes everything from t alone, which lies from 0 up to the loop's length; no state builds up
// between frames.
void HintHandView::Pose(const GestureHint& hint, float t) {
    const std::vector<vec2> points = hint.points();
    const Timing timing = TimingOf(hint.kind);
    const auto* root = hand ? hand->canvas() : nullptr;
    // Points are in pixels but anchoredPosition is in canvas units: at scale 2 the pixel (400,
    // 600) becomes (200, 300).
    const float scale = root ? root->scaleFactor() : 1.0f;

    // Where the fingertip is and how far the finger is down (0 up, 1 pressed).
    vec2 tip;
    float alpha = 1.0f, press = 0.0f;
    if (t < timing.press) {
        // At t = 0 the hand is clear and the full offset away; at the press it is opaque and on
        // the first point.
        const float k = Smooth(t / timing.press);
        tip = Along(hint.kind, points, 0.0f) + kApproachFrom * (1.0f - k);
        alpha = k;
    } else if (t < timing.release) {
        const float u = (t - timing.press) / (timing.release - timing.press);
        tip = Along(hint.kind, points, u);
        press = std::min(1.0f, (t - timing.press) / 0.1f);
    } else {
        tip = Along(hint.kind, points, 1.0f);
        press = std::max(0.0f, 1.0f - (t - timing.release) / 0.12f);
        // The hand stays opaque for 0.15 s after the release, since Smooth clamps the negative
        // values to 0, and then fades out by gone.
        const float fadeFrom = timing.release + 0.15f;
        alpha = t >= timing.gone ? 0.0f : 1.0f - Smooth((t - fadeFrom) / (timing.gone - fadeFrom));
    }
    mTip = tip;
    if (hand) {
        hand->anchoredPosition = tip / scale;
        // A pressed finger is drawn 10 percent smaller, as if pushed into the screen.
        const float s = 1.0f - 0.1f * press;
        hand->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
    }
    if (handImage) handImage->color.a = alpha;

    // The touch ring: a ripple from each press; while held it keeps pulsing under the finger.
    if (ring && ringImage) {
        ring->anchoredPosition = tip / scale;
        // Anything outside 0 to 1 means no ring.
        float k = -1.0f;
        if (t >= timing.press) {
            const float since = t - timing.press;
            // A tap sends out one ripple of 0.5 s that outlasts its release; the other kinds
            // repeat one every 0.7 s and stop at the release. For a tap at t = 0.6, k is 0.5, the
            // ring's scale 0.825 and its alpha 0.425.
            k = hint.kind == GestureHint::Kind::Tap ? since / 0.5f
                : t < timing.release ? std::fmod(since, 0.7f) / 0.7f
                                     : -1.0f;
        }
        if (k >= 0.0f && k <= 1.0f) {
            const float s = 0.45f + 0.75f * k;
            ring->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
            ringImage->color.a = 0.85f * (1.0f - k) * alpha;
        } else {
            ringImage->color.a = 0.0f;
        }
    }
}

// ---- Points ---------------------------------------------------------------------------------

namespace GestureHints {

glm::vec2 ScreenPoint(glm::vec3 world) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return glm::vec2(0.0f);
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

glm::vec2 ScreenPoint(const engine::GameObject& ui) {
    auto* rt = ui.GetComponent<engine::RectTransform>();
    return rt ? rt->screenRect().center() : glm::vec2(0.0f);
}

// Projects the eight corners of each enabled renderer's bounds and takes the smallest upright box
// around them. With no camera or nothing to measure the result is a default rectangle.
engine::UiRect ScreenBox(const engine::GameObject& obj) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool any = false;
    for (const engine::MeshRenderer* r : obj.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->enabled()) continue;
        const engine::Bounds b = r->worldBounds();
        // Empty bounds would add a stray point at their centre and stretch the box.
        if (b.extents == glm::vec3(0.0f)) continue;
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the side on each axis: i = 5 gives +x, -y, +z.
            const glm::vec3 corner = b.center + b.extents * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
            const glm::vec3 p = camera->WorldToScreenPoint(corner);
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
        }
        any = true;
    }
    // Without a renderer lo and hi still hold their inverted starting values, which must not
    // become a box.
    return any ? engine::UiRect::FromMinMax(lo, hi) : engine::UiRect{};
}

}  // namespace GestureHints
