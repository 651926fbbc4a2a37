/*
 * Turns pointer movement or moving scene points into paint strokes and hands them to the enabled
 * Painter components on the same object. Screen lines and the ray mode between two points go
 * through Sweep(), which casts rays along the movement, groups neighbouring hits into strokes and
 * then reports the hits. The line mode and HitPosition skip the rays and send world points
 * directly. Between calls, mStroking and the remembered last position decide whether a stroke
 * continues from there or starts afresh.
 */
#include "engine/paint/Hitters.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/paint/Paintable.h"
#include "engine/paint/Painter.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Hitter

std::vector<Painter*> Hitter::painters() const {
    std::vector<Painter*> out;
    for (Painter* p : gameObject().GetComponents<Painter>())
        if (p->enabled()) out.push_back(p);
    return out;
}

int Hitter::SendToPainters(const PaintStroke& stroke) {
    int painted = 0;
    for (Painter* p : painters()) painted += p->Paint(stroke);
    return painted;
}

float Hitter::SampleStep() const {
    float r = 0.0f;
    // The smallest brush sets the distance between samples for all painters. Radii of 0.2 and 0.1
    // with a spacing of 0.5 give a step of 0.05. The lower limits below keep the step above zero,
    // because callers divide by it.
    for (Painter* p : painters()) r = r == 0.0f ? p->radius : std::min(r, p->radius);
    if (r <= 0.0f) r = 0.05f;
    return std::max(r * std::max(spacing, 0.05f), 1e-5f);
}

void Hitter::PaintHits(const std::vector<PaintHit>& hits) {
    if (hits.empty()) return;
    PaintStroke stroke;
    stroke.paintable = hits.front().paintable;
    glm::vec3 n(0.0f);
    for (const PaintHit& h : hits) {
        stroke.points.push_back(h.point);
        n += h.normal;
    }
    // The stroke gets the average direction of its hits. Opposite normals can cancel to zero,
    // which cannot be normalized, so the last hit's normal is used then.
    stroke.normal = glm::length(n) > 0.0f ? glm::normalize(n) : hits.back().normal;
    SendToPainters(stroke);
}

void Hitter::Sweep(int steps, int mask, const std::function<bool(float, Ray&, float&)>& rayAt, bool raiseFirst,
                   const std::function<void(const PaintHit&)>& onHit) {
    // The cap bounds the raycasts of one sweep; a longer movement gets samples further apart
    // instead of more of them. Zero steps still takes one sample, at the end position.
    steps = std::clamp(steps, 0, std::max(maxSamples, 1));
    std::vector<PaintHit> run, raised;
    for (int i = 0; i <= steps; ++i) {
        float s = steps == 0 ? 1.0f : static_cast<float>(i) / static_cast<float>(steps);
        Ray ray;
        float length = 0.0f;
        PaintHit hit;
        bool found = rayAt(s, ray, length) && Paintable::RaycastAll(ray, length, mask, hit);
        // A stroke names a single paintable, so a miss or a change of paintable sends the run
        // gathered so far and starts a new one.
        if (!found || (!run.empty() && run.back().paintable != hit.paintable)) {
            PaintHits(run);
            run.clear();
        }
        if (!found) continue;
        run.push_back(hit);
        // A continued sweep starts where the previous one ended, so its first hit joins the stroke
        // but is not reported a second time. With two steps that all hit and raiseFirst false,
        // three points are painted and two hits raised.
        if (i > 0 || raiseFirst || steps == 0) raised.push_back(hit);
    }
    PaintHits(run);
    for (const PaintHit& h : raised) onHit(h);
}

// ---------------------------------------------------------------------------------------------
// HitScreen

Camera* HitScreen::ActiveCamera() const {
    if (Camera* c = camera.Get()) return c;
    return Camera::main();
}

bool HitScreen::PaintAtScreen(glm::vec2 screen) { return ScreenLine(screen, screen, true); }

bool HitScreen::PaintScreenLine(glm::vec2 from, glm::vec2 to) { return ScreenLine(from, to, true); }

bool HitScreen::ScreenLine(glm::vec2 from, glm::vec2 to, bool raiseFirst) {
    Camera* cam = ActiveCamera();
    if (!cam) return false;
    // Only what this camera draws can be touched through it.
    const int mask = layerMask & cam->cullingMask;
    auto rayAt = [&](float s, Ray& ray, float& length) {
        ray = cam->ScreenPointToRay(from + (to - from) * s);
        length = maxDistance;
        return true;
    };
    int steps = 0;
    if (from != to) {
        // As many samples as keep the world spacing under the step, judged from the two ends
        // (or from the screen distance when an end misses).
        PaintHit a, b;
        Ray ra, rb;
        float la, lb;
        rayAt(0.0f, ra, la);
        rayAt(1.0f, rb, lb);
        bool ha = Paintable::RaycastAll(ra, la, mask, a), hb = Paintable::RaycastAll(rb, lb, mask, b);
        // Ends 1.0 apart in the world with a step of 0.25 give 4 steps. If either end misses, one
        // step per 2 screen units is used, so 100 units give 50.
        if (ha && hb) steps = static_cast<int>(std::ceil(glm::length(b.point - a.point) / SampleStep()));
        else steps = static_cast<int>(std::ceil(glm::length(to - from) / 2.0f));
        steps = std::max(steps, 1);
    }
    bool any = false;
    Sweep(steps, mask, rayAt, raiseFirst, [&](const PaintHit& h) {
        any = true;
        HitPainted.Raise(h);
    });
    return any;
}

void HitScreen::Update() {
    if (!Input::GetPointer()) {
        mPressOverUi = false;
        EndStroke();
        return;
    }
    const bool overUi = ignoreWhileOverUi && Ui::IsPointerOverUi();
    // Latched at the press: a drag that began on the UI paints nothing until release, even after
    // leaving it. A press that began elsewhere is only held off while the pointer is over the UI.
    if (Input::GetPointerDown()) mPressOverUi = overUi;
    if (overUi || mPressOverUi) {
        EndStroke();
        return;
    }
    glm::vec2 p = Input::PointerPosition();
    // A pointer held still gives equal ends, hence one sample per update, which paints and reports
    // its hit again each time.
    if (mStroking) ScreenLine(mLastScreen, p, false);
    else ScreenLine(p, p, true);
    mStroking = true;
    mLastScreen = p;
}

// ---------------------------------------------------------------------------------------------
// HitBetween

void HitBetween::SetPoints(Transform* start, Transform* end) {
    mStartObject = start ? &start->gameObject() : nullptr;
    mEndObject = end ? &end->gameObject() : nullptr;
    // The position is stored beside the object handle, and startPoint() falls back to it when the
    // handle yields no object. A null transform leaves the stored point as it was.
    if (start) mStart = start->position();
    if (end) mEnd = end->position();
    EndStroke();
}

void HitBetween::SetPoints(glm::vec3 start, glm::vec3 end) {
    mStartObject.Reset();
    mEndObject.Reset();
    mStart = start;
    mEnd = end;
    EndStroke();
}

glm::vec3 HitBetween::startPoint() const {
    if (GameObject* g = mStartObject.Get()) return g->transform().position();
    return mStart;
}

glm::vec3 HitBetween::endPoint() const {
    if (GameObject* g = mEndObject.Get()) return g->transform().position();
    return mEnd;
}

int HitBetween::PaintNow() {
    const glm::vec3 a = startPoint(), b = endPoint();
    // Without a running stroke the last ends equal the current ones, so the movement is zero and
    // only the present place is painted.
    const glm::vec3 lastA = mStroking ? mLastStart : a, lastB = mStroking ? mLastEnd : b;
    const float step = SampleStep();
    int painted = 0;
    if (mode == Mode::Line) {
        // The segment swept from where it was to where it is, as parallel segments one step apart.
        float moved = std::max(glm::length(a - lastA), glm::length(b - lastB));
        int steps = std::clamp(static_cast<int>(std::ceil(moved / step)), 0, std::max(maxSamples, 1));
        PaintStroke stroke{.separateSegments = true, .normal = lineNormal};
        // The previous call already painted the segment at step 0, so a moving stroke begins at 1.
        // A move of 0.5 with a step of 0.25 adds segments at s = 0.5 and s = 1, four points in
        // all.
        for (int i = steps == 0 ? 0 : 1; i <= steps; ++i) {
            float s = steps == 0 ? 1.0f : static_cast<float>(i) / static_cast<float>(steps);
            stroke.points.push_back(lastA + (a - lastA) * s);
            stroke.points.push_back(lastB + (b - lastB) * s);
        }
        painted = SendToPainters(stroke);
    } else {
        auto rayAt = [&](float s, Ray& ray, float& length) {
            glm::vec3 from = lastA + (a - lastA) * s, to = lastB + (b - lastB) * s;
            glm::vec3 d = to - from;
            length = glm::length(d);
            // Coinciding ends give no direction to divide out, so the sample counts as a miss and
            // breaks the run.
            if (length <= 0.0f) return false;
            ray = Ray{from, d / length};
            return true;
        };
        float moved = std::max(glm::length(a - lastA), glm::length(b - lastB));
        int steps = mStroking ? static_cast<int>(std::ceil(moved / step)) : 0;
        Sweep(steps, layerMask, rayAt, !mStroking, [&](const PaintHit& h) {
            // In this mode the result is the number of hits raised, while the line mode returns
            // the sum of what the painters report.
            ++painted;
            HitPainted.Raise(h);
        });
    }
    mStroking = true;
    mLastStart = a;
    mLastEnd = b;
    return painted;
}

// ---------------------------------------------------------------------------------------------
// HitPosition

int HitPosition::PaintNow() {
    glm::vec3 p = transform().position();
    // The first call of a stroke sends the same point twice; later ones send the path from the
    // last position to this one.
    PaintStroke stroke{.points = {mStroking ? mLast : p, p}, .normal = normal};
    mStroking = true;
    mLast = p;
    return SendToPainters(stroke);
}

}  // namespace engine
