/*
 * Runs the interface through three steps a frame: the early update takes the pointer against a
 * current layout, the late update lays out again, and the render step turns that layout into
 * triangles and draws them. All three share one UiFrame, whose node indices and button and scroll
 * lists hold only until the next Build. A press lives across frames in mPress, which refers to
 * components through handles because they may be destroyed before the release.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

UiSystem& UiSystem::Install(Runtime& runtime) {
    UiSystem& s = Single<UiSystem>::Get();
    // A different runtime takes the single instance over: it leaves the old run's system list
    // before joining the new one, so it is registered with one run at a time.
    if (s.mRuntime != &runtime) {
        if (s.mRuntime) s.mRuntime->RemoveSystem(&s);
        s.mRuntime = &runtime;
        runtime.AddSystem(&s, kOrder);
    }
    return s;
}

UiSystem* UiSystem::Current() { return Single<UiSystem>::Exists() ? &Single<UiSystem>::Get() : nullptr; }

UiSystem::UiSystem() : mFrame(std::make_unique<UiFrame>()), mRenderer(std::make_unique<UiRenderer>()) {}

UiSystem::~UiSystem() {
    // The stored pointer is followed only while it is still the current run.
    if (mRuntime && Runtime::Current() == mRuntime) mRuntime->RemoveSystem(this);
}

// The 10 pixel floor rules below about 834 pixels of height; at 960 the threshold is 11.52.
float UiSystem::dragThreshold() const { return std::max(10.0f, 0.012f * static_cast<float>(Screen::Height())); }

void UiSystem::UpdateLayout() {
    mFrame->Build();
    mBuiltFrame = Time::FrameCount();
    // The late-layout record describes one particular build, so any rebuild voids it; OnLateUpdate
    // therefore fills it in after calling this.
    mLateLayout.valid = false;
}

GameObject* UiSystem::Raycast(glm::vec2 screenPoint) {
    UpdateLayout();
    int hit = mFrame->Raycast(screenPoint);
    return hit >= 0 ? &mFrame->nodes[static_cast<size_t>(hit)].rt->gameObject() : nullptr;
}

const UiMesh& UiSystem::BuildMesh() {
    UpdateLayout();
    mMesh.Clear();
    mFrame->Populate(mMesh);
    return mMesh;
}

void UiSystem::OnEarlyUpdate() {
    // The layout made at the end of the last frame's updates still holds when nothing that can
    // move the interface has happened since: no component code ran (starts, fixed steps, trigger
    // or focus callbacks, destruction), no object came, went, changed parent or activity, and the
    // screen kept its size.
    Scene* scene = mRuntime ? &mRuntime->scene() : nullptr;
    const bool unchanged = mLateLayout.valid && scene && scene->changes() == mLateLayout.changes &&
                           Screen::Width() == mLateLayout.width && Screen::Height() == mLateLayout.height;
    if (!unchanged) UpdateLayout();
    mLateLayout.valid = false;
    HandlePointer();
}

void UiSystem::OnLateUpdate() {
    UpdateLayout();
    Scene* scene = mRuntime ? &mRuntime->scene() : nullptr;
    mLateLayout = {scene != nullptr, scene ? scene->changes() : 0, Screen::Width(), Screen::Height()};
}

void UiSystem::OnRender() {
    // Usually false, since OnLateUpdate has built in this same frame; the layout is made here when
    // that step did not run.
    if (mBuiltFrame != Time::FrameCount()) UpdateLayout();
    mMesh.Clear();
    mFrame->Populate(mMesh);
    mDrawCalls = mRenderer->Draw(mMesh, Screen::Width(), Screen::Height());
}

void UiSystem::HandlePointer() {
    const glm::vec2 pos = Input::PointerPosition();
    const int hit = mFrame->Raycast(pos);
    mPointerOverUi = hit >= 0;
    Button* under = hit >= 0 ? mFrame->ButtonFor(hit) : nullptr;
    Button* clicked = nullptr;

    if (Input::GetPointerDown()) {
        // A new press can arrive before the old one was released, so the old button and drag are
        // let go first.
        if (Button* old = mPress.button.Get()) old->mHeld = false;
        if (ScrollRect* s = mPress.dragging.Get()) s->EndDrag();
        mPress = Press{};
        mPress.active = true;
        mPress.start = pos;
        if (hit >= 0) {
            mPress.button = under;
            mPress.scrolls = mFrame->ScrollsFor(hit);
        }
    }

    if (mPress.active) {
        // Travelling far turns the press into a drag: no click, and the scroll view takes over.
        glm::vec2 moved = pos - mPress.start;
        // Eligibility is lost once per press, so the scroll view is chosen once and moving back
        // does not restore the click.
        if (mPress.eligible && glm::length(moved) > dragThreshold()) {
            mPress.eligible = false;
            // At height 960 a move of (6, -10) is about 11.7 long, enough to drag, and counts as
            // vertical; ties do too.
            bool verticalMove = std::abs(moved.y) >= std::abs(moved.x);
            ScrollRect* pick = nullptr;
            for (auto& h : mPress.scrolls) {
                ScrollRect* s = h.Get();
                if (!s || !s->isActiveAndEnabled()) continue;
                if ((verticalMove && s->vertical) || (!verticalMove && s->horizontal)) {
                    pick = s;
                    break;
                }
                // The nearest active view is the fallback when none scrolls along the movement's
                // axis.
                if (!pick) pick = s;
            }
            if (pick) {
                pick->BeginDrag(pos);
                mPress.dragging = pick;
            }
        } else if (ScrollRect* s = mPress.dragging.Get(); s && Input::GetPointer()) {
            s->Drag(pos);
        }
        // Sliding off the button lifts it and sliding back presses it again, as long as the press
        // is still eligible.
        if (Button* b = mPress.button.Get()) b->mHeld = mPress.eligible && under == b && Input::GetPointer();
    }

    // Coming after the press and drag steps, this lets a tap that starts and ends in one frame
    // click, and denies a click to a release that has just passed the threshold.
    if (Input::GetPointerUp() && mPress.active) {
        if (ScrollRect* s = mPress.dragging.Get()) s->EndDrag();
        Button* b = mPress.button.Get();
        if (b) {
            b->mHeld = false;
            if (mPress.eligible && under == b && b->IsInteractable()) clicked = b;
        }
        mPress = Press{};
    }

    const float dt = Time::DeltaTime();
    for (Button* b : mFrame->buttons) {
        float target = b->mHeld ? 1.0f : 0.0f;
        // Moves a share of the remaining distance: with speed 12 and dt 1/60 the share is 0.2,
        // giving 0.2, then 0.36. Capping it at 1 stops a long frame from overshooting; the snap
        // below ends the endless approach.
        b->mPress += (target - b->mPress) * std::min(1.0f, dt * std::max(0.0f, b->pressSpeed));
        if (std::abs(b->mPress - target) < 1e-3f) b->mPress = target;
    }
    for (ScrollRect* s : mFrame->scrolls)
        if (s->isActiveAndEnabled()) s->Step(dt);

    // Last: the click may change anything, so nothing of this frame's view is used after it.
    if (clicked) clicked->onClick.Invoke();
}

namespace Ui {

// Repeats the answer of the last pointer step; it does not test the pointer again.
bool IsPointerOverUi() {
    UiSystem* s = UiSystem::Current();
    return s && s->pointerOverUi();
}

GameObject* RaycastTop(glm::vec2 screenPoint) {
    if (UiSystem* s = UiSystem::Current()) return s->Raycast(screenPoint);
    // Without a system a temporary frame does the search; the result belongs to the scene, so it
    // outlives that frame.
    UiFrame frame;
    frame.Build();
    int hit = frame.Raycast(screenPoint);
    return hit >= 0 ? &frame.nodes[static_cast<size_t>(hit)].rt->gameObject() : nullptr;
}

void UpdateLayout() {
    if (UiSystem* s = UiSystem::Current()) {
        s->UpdateLayout();
        return;
    }
    UiFrame frame;
    frame.Build();
}

}  // namespace Ui

}  // namespace engine
