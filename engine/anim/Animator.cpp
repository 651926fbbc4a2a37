// Animator playback: states, transitions, cross-fades, clip events and pose writing.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Times are accumulated in floats; a small tolerance keeps an event at the clip's end from
// slipping a frame, and the same shift on both ends of a window keeps it from firing twice.
constexpr float kEps = 1e-5f;
// Bounds the work of one step on a very short looping clip. When a step spans more loops than
// this, FireEvents drops the events of the oldest ones.
constexpr int kMaxClipLoopsPerUpdate = 100;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up and parameters

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // A new controller makes indexes, track addresses and parameter values of the old one
    // meaningless, so all of them go. Raising mEpoch tells an Advance, Enter or ApplyPose still on
    // the call stack, having called the listener that got us here, to stop. ResetParameters reads
    // mController, so it must follow the assignment.
    mController = std::move(controller);
    ++mEpoch;
    mEntered = false;
    mFading = false;
    mPending.reset();
    mCurrent = {};
    mNext = {};
    Rebind();
    ResetParameters();
}

// The three go together: mBindings and mPose are parallel lists, and mTrackBinding holds indexes
// into them, keyed by track address.
void Animator::Rebind() {
    mBindings.clear();
    mTrackBinding.clear();
    mPose.clear();
}

// Rebuilds mParams in the controller's parameter order, so one index serves both lists. Triggers
// go back to their default as well.
void Animator::ResetParameters() {
    mParams.clear();
    if (!mController) return;
    for (auto& p : mController->parameters()) mParams.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
}

Animator::ParamValue* Animator::Param(std::string_view name, AnimatorParameterType type, const char* op) {
    return const_cast<ParamValue*>(static_cast<const Animator*>(this)->Param(name, type, op));
}

// Finds the value slot by name and checks its type; a miss is logged under the caller's name `op`
// and gives null, which setters ignore and getters turn into false or 0. The pointer is good until
// ResetParameters rebuilds the list.
const Animator::ParamValue* Animator::Param(std::string_view name, AnimatorParameterType type, const char* op) const {
    int i = mController ? mController->FindParameter(name) : -1;
    if (i < 0 || static_cast<size_t>(i) >= mParams.size()) {
        Log::Write(std::string("Animator: ") + op + ": parameter \"" + std::string(name) + "\" does not exist" +
                   (gameObject().name.empty() ? "" : " on " + gameObject().name));
        return nullptr;
    }
    if (mController->parameters()[static_cast<size_t>(i)].type != type) {
        Log::Write(std::string("Animator: ") + op + ": parameter \"" + std::string(name) + "\" has another type");
        return nullptr;
    }
    return &mParams[static_cast<size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Param(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    auto* p = Param(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Param(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    auto* p = Param(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = Param(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    auto* p = Param(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
// The trigger stays set until a transition that tests it is taken (Consume), or until a reset.
// Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
// Asks without logging, and does not look at the parameter's type.
bool Animator::HasParameter(std::string_view name) const {
    return mController && mController->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------------------------------------
// States

void Animator::Play(std::string_view state, float normalizedTime) {
    // Only records the request; the next Advance carries it out. A later Play or CrossFade before
    // then replaces it. The fade of -1 marks a straight cut.
    int i = mController ? mController->FindState(state) : -1;
    if (i < 0) {
        Log::Write("Animator: Play: no state \"" + std::string(state) + "\"");
        return;
    }
    mPending = Pending{i, std::max(0.0f, normalizedTime), -1.0f};
}

// Recorded like Play. A time of 0 or less, or no state to fade from, ends up as a cut in Advance.
void Animator::CrossFade(std::string_view state, float seconds) {
    int i = mController ? mController->FindState(state) : -1;
    if (i < 0) {
        Log::Write("Animator: CrossFade: no state \"" + std::string(state) + "\"");
        return;
    }
    mPending = Pending{i, 0.0f, std::max(0.0f, seconds)};
}

// During a fade this is still the state being left; NextStateName gives the one being entered. The
// view points into the controller's own string.
std::string_view Animator::CurrentStateName() const {
    if (!mController || mCurrent.state < 0) return {};
    return mController->states()[static_cast<size_t>(mCurrent.state)].name;
}

std::string_view Animator::NextStateName() const {
    if (!mController || !mFading || mNext.state < 0) return {};
    return mController->states()[static_cast<size_t>(mNext.state)].name;
}

// Not wrapped or capped: 2.5 s into a 1 s clip gives 2.5, looping or not. A state without a clip,
// or with one of no length, counts as finished (1), and before any state is entered the result is
// 0.
float Animator::NormalizedTime() const {
    const AnimationClip* c = ClipOf(mCurrent.state);
    if (mCurrent.state < 0) return 0.0f;
    float len = c ? c->length() : 0.0f;
    return len > 0.0f ? mCurrent.time / len : 1.0f;
}

// Null for no controller, an index out of range (-1 is "no state") or a state without a clip, so
// callers can pass a state index unchecked.
const AnimationClip* Animator::ClipOf(int state) const {
    if (!mController || state < 0 || static_cast<size_t>(state) >= mController->states().size()) return nullptr;
    return mController->states()[static_cast<size_t>(state)].clip.get();
}

// Negative speeds become 0: a state can stand still but not run backwards, which FireEvents relies
// on, as it expects `to` not to lie before `from`.
float Animator::StateSpeed(int state) const {
    if (!mController || state < 0) return 1.0f;
    return std::max(0.0f, mController->states()[static_cast<size_t>(state)].speed);
}

// Turns the ever-growing playback time into a time inside the clip. At 5 s, a looping 2 s clip is
// sampled at 1 s and one played once at 2 s, its last frame.
float Animator::SampleTime(const Playback& pb) const {
    const AnimationClip* c = ClipOf(pb.state);
    if (!c) return pb.time;
    float len = c->length();
    if (len <= 0.0f) return 0.0f;
    if (c->loop) return std::fmod(pb.time, len);
    return std::min(pb.time, len);
}

// The Event for a name is made at its first subscription and held by pointer, so it stays at one
// address when the map grows.
Subscription Animator::OnEvent(std::string eventName, std::function<void()> fn) {
    auto it = mNamedEvents.find(eventName);
    if (it == mNamedEvents.end()) it = mNamedEvents.emplace(std::move(eventName), std::make_unique<Event<>>()).first;
    return it->second->Subscribe(std::move(fn));
}

// Listeners to every event hear it first, then those subscribed to this name.
void Animator::RaiseEvent(const std::string& name) {
    ClipEvent.Raise(name);
    auto it = mNamedEvents.find(name);
    if (it != mNamedEvents.end()) it->second->Raise();
}

// Puts `pb` at the start of a state, the offset being a fraction of the clip: 0.5 of a 2 s clip
// starts at 1 s. Events before that point are skipped. State and time are set before StateEntered
// is raised, so listeners see the new values.
void Animator::Enter(Playback& pb, int state, float normalizedOffset) {
    pb.state = state;
    const AnimationClip* c = ClipOf(state);
    float len = c ? c->length() : 0.0f;
    pb.time = normalizedOffset * len;
    Handle<Animator> self(this);
    uint64_t epoch = mEpoch;
    StateEntered.Raise(mController->states()[static_cast<size_t>(state)].name);
    // The listener may have destroyed this animator, disabled it or changed its controller; `pb`
    // is one of its members, so it must not be touched after that.
    if (!self || epoch != mEpoch) return;
    // A window of no width with its start included: it fires just the events at the entry time,
    // such as one at 0, which the later windows leave out.
    FireEvents(pb, pb.time, pb.time, true);
}

// If a fade from A to B is interrupted by one to C, A is dropped at once and the blend runs from B
// at full weight to C. The fade fields are set before Enter so that listeners already find
// NextStateName filled in.
void Animator::BeginFade(int state, float seconds, float normalizedOffset) {
    if (mFading) mCurrent = mNext;  // a new fade starts from where the last one was going
    mFading = true;
    mFadeElapsed = 0.0f;
    mFadeDuration = seconds;
    Enter(mNext, state, normalizedOffset);
}

// Fires the events in the window (from, to], or [from, to] on entry. Leaving out the start keeps
// an event on the border of two steps from firing in both. Stops as soon as a listener invalidates
// this playback.
void Animator::FireEvents(const Playback& pb, float from, float to, bool inclusiveStart) {
    const AnimationClip* c = ClipOf(pb.state);
    if (!c || c->events().empty()) return;
    // Copy: a listener may replace the controller (and with it this clip's owner).
    auto keep = mController;
    Handle<Animator> self(this);
    uint64_t epoch = mEpoch;
    float len = c->length();
    auto fire = [&](const AnimationEvent& e) {
        RaiseEvent(e.name);
        return self && epoch == mEpoch;
    };
    if (!c->loop || len <= 0.0f) {
        if (len <= 0.0f && !inclusiveStart) return;  // a clip without length fires its events on entry only
        // Time keeps growing after the end of a clip played once, so both ends are held at the
        // length. With a length of 1, the step 0.98 to 1.03 fires an event at 1; the next, 1.03 to
        // 1.08, shrinks to an empty window.
        float a = std::min(from, len), b = std::min(to, len);
        float lo = inclusiveStart ? a - kEps : a + kEps;
        float hi = b + kEps;
        for (const auto& e : c->events())
            if (e.time > lo && e.time <= hi)
                if (!fire(e)) return;
        return;
    }
    // Walks each loop the step touches and shifts the event times by whole lengths. With a length
    // of 1, a step from 0.9 to 2.1 covers loops 0 to 2: an event at 0.5 fires once, at 1.5, and
    // one at 0 fires twice, at 1 and 2.
    auto k0 = static_cast<long long>(std::floor(from / len));
    // The tolerance is added here too, so that an event at time 0 of the next loop is not missed
    // when `to` falls a hair short of the border.
    auto k1 = static_cast<long long>(std::floor((to + kEps) / len));
    if (k1 - k0 > kMaxClipLoopsPerUpdate) k0 = k1 - kMaxClipLoopsPerUpdate;
    float lo = inclusiveStart ? from - kEps : from + kEps;
    float hi = to + kEps;
    for (long long k = k0; k <= k1; ++k) {
        for (const auto& e : c->events()) {
            float abs = static_cast<float>(k) * len + e.time;
            if (abs > lo && abs <= hi)
                if (!fire(e)) return;
        }
    }
}

// True when the exit time, if there is one, has been reached and every condition holds. A
// transition with neither passes at once.
bool Animator::Passes(const AnimatorTransition& t, float prevTime) const {
    if (t.exitTime) {
        const AnimationClip* c = ClipOf(mCurrent.state);
        float len = c ? c->length() : 0.0f;
        // Exit times count in clip lengths. Without a length the state counts as having played
        // once, so an exit time up to 1 passes immediately.
        float n = len > 0.0f ? mCurrent.time / len : 1.0f;
        float exit = *t.exitTime;
        // In a looping clip an exit time below 1 comes round in each loop. From 1 upwards it
        // counts loops played instead: 2.5 passes after two and a half loops and stays passed.
        if (c && c->loop && len > 0.0f && exit < 1.0f) {
            float prevN = prevTime / len;
            // `within` holds from the exit time to the end of the loop; `crossed` catches a step
            // that jumps over that stretch. With an exit of 0.9, going from 0.85 to 1.05 ends at
            // fraction 0.05, yet floor(0.15) = 0 is above floor(-0.05) = -1, so it passes.
            bool crossed = std::floor(n - exit + kEps) > std::floor(prevN - exit + kEps);
            bool within = (n - std::floor(n)) + kEps >= exit;
            if (!crossed && !within) return false;
        } else if (n + kEps < exit) {
            return false;
        }
    }
    for (const auto& cond : t.conditions) {
        int i = mController->FindParameter(cond.parameter);
        // A condition on an unknown parameter blocks the transition, without a log line.
        if (i < 0 || static_cast<size_t>(i) >= mParams.size()) return false;
        const auto& def = mController->parameters()[static_cast<size_t>(i)];
        const ParamValue& v = mParams[static_cast<size_t>(i)];
        bool ok = false;
        switch (def.type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                // Modes other than If and IfNot fail on a bool or trigger, just as If and IfNot
                // fail on the numeric types below.
                ok = cond.mode == ConditionMode::IfNot ? !v.b : (cond.mode == ConditionMode::If && v.b);
                break;
            case AnimatorParameterType::Float:
                // Equals and NotEqual compare floats exactly, with no tolerance.
                ok = (cond.mode == ConditionMode::Greater && v.f > cond.threshold) ||
                     (cond.mode == ConditionMode::Less && v.f < cond.threshold) ||
                     (cond.mode == ConditionMode::Equals && v.f == cond.threshold) ||
                     (cond.mode == ConditionMode::NotEqual && v.f != cond.threshold);
                break;
            case AnimatorParameterType::Int: {
                float f = static_cast<float>(v.i);
                // Greater and Less use the threshold as it is, but Equals and NotEqual round it
                // first: 2.5 becomes 3.
                ok = (cond.mode == ConditionMode::Greater && f > cond.threshold) ||
                     (cond.mode == ConditionMode::Less && f < cond.threshold) ||
                     (cond.mode == ConditionMode::Equals && v.i == static_cast<int>(std::lround(cond.threshold))) ||
                     (cond.mode == ConditionMode::NotEqual && v.i != static_cast<int>(std::lround(cond.threshold)));
                break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

// Needs a current state, which Advance makes sure of. Transitions with an empty `from` apply in
// any state and are tried before the state's own; within each group the first in list order that
// passes wins.
const AnimatorTransition* Animator::FindTransition(float prevTime) const {
    const std::string& current = mController->states()[static_cast<size_t>(mCurrent.state)].name;
    for (const auto& t : mController->transitions()) {
        if (!t.from.empty()) continue;
        // Without this, an any-state transition whose condition stays true would restart its own
        // target state again and again.
        if (t.to == current && !t.canTransitionToSelf) continue;
        if (Passes(t, prevTime)) return &t;
    }
    for (const auto& t : mController->transitions())
        if (t.from == current && Passes(t, prevTime)) return &t;
    return nullptr;
}

// Clears just the triggers this transition tested; others stay set for a later one.
void Animator::Consume(const AnimatorTransition& t) {
    for (const auto& cond : t.conditions) {
        int i = mController->FindParameter(cond.parameter);
        if (i >= 0 && mController->parameters()[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
            mParams[static_cast<size_t>(i)].b = false;
    }
}

// ---------------------------------------------------------------------------------------------
// The frame step

void Animator::Advance(float dt) {
    // One step: a pending Play or CrossFade, or the first entry; then time and its events; then
    // the fade or a search for a transition; last the pose. Listeners run in between, so stillHere
    // is asked after each stage that can call them.
    if (!mController || mController->states().empty()) return;
    auto keep = mController;  // a listener may replace the controller while we run
    Handle<Animator> self(this);
    uint64_t epoch = mEpoch;
    // False once a listener has destroyed this animator, replaced its controller or disabled it;
    // the last two raise mEpoch.
    auto stillHere = [&] { return self && epoch == mEpoch; };

    if (mPending) {
        // Taken out before the state is entered, so that a Play or CrossFade called by a listener
        // on entry is kept for the next step.
        Pending p = *mPending;
        mPending.reset();
        mEntered = true;
        if (p.fade > 0.0f && mCurrent.state >= 0) {
            BeginFade(p.state, p.fade, 0.0f);
        } else {
            mFading = false;
            Enter(mCurrent, p.state, p.normalizedTime);
        }
        if (!stillHere()) return;
    }
    if (!mEntered) {
        mEntered = true;
        // The clamp turns an invalid default index, such as -1, into a real state; the list is
        // known not to be empty here.
        int def = std::clamp(mController->defaultState(), 0, static_cast<int>(mController->states().size()) - 1);
        Enter(mCurrent, def, 0.0f);
        if (!stillHere()) return;
    }

    float step = std::max(0.0f, dt * speed);
    float prev = mCurrent.time;
    mCurrent.time += step * StateSpeed(mCurrent.state);
    FireEvents(mCurrent, prev, mCurrent.time, false);
    if (!stillHere()) return;

    // No transition is looked for while a fade runs, so a trigger set meanwhile waits until a step
    // after it. Play and CrossFade can still interrupt.
    if (mFading) {
        float nprev = mNext.time;
        mNext.time += step * StateSpeed(mNext.state);
        FireEvents(mNext, nprev, mNext.time, false);
        if (!stillHere()) return;
        // The fade follows the animator's speed but not the states' speeds: at speed 2, a 0.4 s
        // fade takes 0.2 s.
        mFadeElapsed += step;
        if (mFadeElapsed + kEps >= mFadeDuration) {
            // The target takes over with the time it has already played, and without a second
            // StateEntered.
            mCurrent = mNext;
            mFading = false;
        }
    } else if (const AnimatorTransition* t = FindTransition(prev)) {
        // Cleared before the new state is entered, so a listener that sets the same trigger on
        // entry does not lose it.
        Consume(*t);
        int to = mController->FindState(t->to);
        if (to < 0) {
            Log::Write("Animator: transition to a missing state \"" + t->to + "\"");
        } else if (t->duration > 0.0f) {
            BeginFade(to, t->duration, t->offset);
        } else {
            Enter(mCurrent, to, t->offset);
        }
        if (!stillHere()) return;
    }
    ApplyPose();
}

// Gives the pose slot of a track. Tracks from different clips that drive the same property of the
// same path share a slot, which is what lets them blend. The search runs once per track; after
// that its address finds the index, so tracks must not move while they are bound.
int Animator::BindingOf(const AnimationTrack& track) {
    auto it = mTrackBinding.find(&track);
    if (it != mTrackBinding.end()) return it->second;
    int index = -1;
    for (size_t i = 0; i < mBindings.size(); ++i) {
        const Binding& b = mBindings[i];
        if (b.kind == track.kind && b.path == track.path && b.property == track.property) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        mBindings.push_back({track.kind, track.path, track.property, {}, false});
        // Grown in step with mBindings, as one index is used for both.
        mPose.emplace_back();
        index = static_cast<int>(mBindings.size()) - 1;
    }
    mTrackBinding.emplace(&track, index);
    return index;
}

// The object is remembered and looked up by path again when the handle gives null. A missing child
// is logged once per binding, not every frame, but the search goes on, so a child added later is
// picked up.
GameObject* Animator::Target(Binding& b) {
    if (GameObject* g = b.target.Get()) return g;
    GameObject* found = nullptr;
    if (b.path.empty()) found = &gameObject();
    else if (Transform* t = transform().Find(b.path)) found = &t->gameObject();
    if (!found) {
        if (!b.warned) Log::Write("Animator: " + gameObject().name + " has no child \"" + b.path + "\" to animate");
        b.warned = true;
        return nullptr;
    }
    b.target = found;
    return found;
}

// Mixes one clip into the pose as a running weighted average. With 10 at weight 0.7 in the slot
// and 20 coming in at 0.3, the total is 1, f is 0.3 and the result 13.
void Animator::Accumulate(const AnimationClip& clip, float time, float weight) {
    for (const auto& track : clip.tracks()) {
        if (track.times.empty()) continue;
        int idx = BindingOf(track);
        PoseSlot& slot = mPose[static_cast<size_t>(idx)];
        glm::vec4 v = track.Sample(time);
        // The first clip to reach a slot sets it outright. A property that just one of two fading
        // clips drives therefore gets that clip's full value, not a faded one.
        if (slot.weight <= 0.0f) {
            slot.value = v;
            slot.weight = weight;
            slot.track = &track;
            continue;
        }
        float total = slot.weight + weight;
        float f = total > 0.0f ? weight / total : 1.0f;
        switch (track.kind) {
            // On or off cannot be mixed, so the heavier side wins and a tie goes to the later
            // clip.
            case TrackKind::Active:
                if (f >= 0.5f) slot.value = v;
                break;
            case TrackKind::LocalRotation: {
                // The slot keeps x, y, z, w, while this constructor takes w first.
                glm::quat a(slot.value.w, slot.value.x, slot.value.y, slot.value.z);
                glm::quat b(v.w, v.x, v.y, v.z);
                glm::quat q = glm::slerp(a, b, f);
                slot.value = glm::vec4(q.x, q.y, q.z, q.w);
                break;
            }
            default: slot.value = slot.value + (v - slot.value) * f; break;
        }
        slot.weight = total;
        // Float and colour values are written through the setter of the heavier track.
        if (f >= 0.5f || !slot.track) slot.track = &track;
    }
}

void Animator::ApplyPose() {
    // Weights start from 0 each frame; the bindings are kept.
    for (auto& s : mPose) s = PoseSlot{};
    const AnimationClip* cur = ClipOf(mCurrent.state);
    const AnimationClip* next = mFading ? ClipOf(mNext.state) : nullptr;
    // Share of the state faded to: 0.1 s into a 0.4 s fade it is 0.25, and the state faded from
    // gets 0.75.
    float w = mFading && mFadeDuration > 0.0f ? std::clamp(mFadeElapsed / mFadeDuration, 0.0f, 1.0f) : 0.0f;
    if (cur) Accumulate(*cur, SampleTime(mCurrent), mFading ? 1.0f - w : 1.0f);
    if (next) Accumulate(*next, SampleTime(mNext), w);

    Handle<Animator> self(this);
    uint64_t epoch = mEpoch;
    // Both sizes are read on every turn because a setter that replaces the controller empties both
    // lists.
    for (size_t i = 0; i < mPose.size() && i < mBindings.size(); ++i) {
        PoseSlot& s = mPose[i];
        // A slot that no playing clip reached is skipped, so its object keeps the last value
        // written; nothing puts it back to a rest pose.
        if (s.weight <= 0.0f || !s.track) continue;
        GameObject* g = Target(mBindings[i]);
        if (!g) continue;
        Transform& t = g->transform();
        const glm::vec4& v = s.value;
        switch (s.track->kind) {
            case TrackKind::LocalPosition: t.SetLocalPosition(glm::vec3(v)); break;
            case TrackKind::LocalRotation: t.SetLocalRotation(glm::quat(v.w, v.x, v.y, v.z)); break;
            case TrackKind::LocalEuler: t.SetLocalEulerAngles(glm::vec3(v)); break;
            case TrackKind::LocalScale: t.SetLocalScale(glm::vec3(v)); break;
            case TrackKind::Active:
                g->SetActive(v.x > 0.5f);
                if (!self || epoch != mEpoch) return;  // switched this animator off
                break;
            case TrackKind::Float:
                if (s.track->floatSetter) s.track->floatSetter(*g, v.x);
                break;
            case TrackKind::Color:
                if (s.track->colorSetter) s.track->colorSetter(*g, v);
                break;
        }
    }
    // Samplers: those of the state faded from first, so the state faded to has the last word.
    auto runSamplers = [&](const AnimationClip* clip, float time) {
        // Samplers are not weighted: during a fade those of both clips run in full, after the
        // tracks, so they can override what the tracks wrote. The result is false when a sampler
        // has ended this playback, and the second clip's are then left out.
        if (!clip) return true;
        for (const auto& s : clip->samplers()) {
            if (s.hasTarget) {
                GameObject* g = nullptr;
                if (s.path.empty()) g = &gameObject();
                else if (Transform* tr = transform().Find(s.path)) g = &tr->gameObject();
                if (g && s.onObject) s.onObject(*g, time);
            } else if (s.plain) {
                s.plain(time);
            }
            if (!self || epoch != mEpoch) return false;
        }
        return true;
    };
    if (!runSamplers(cur, SampleTime(mCurrent))) return;
    if (next) runSamplers(next, SampleTime(mNext));
}

void Animator::OnEnable() { AnimatorSystem::Instance().Add(*this); }

void Animator::OnDisable() {
    // Asking Exists first avoids creating the system anew just to leave it, for instance while
    // singletons are being destroyed.
    if (AnimatorSystem::Exists()) AnimatorSystem::Instance().Remove(*this);
    // Stops a step of this animator that is still on the call stack.
    ++mEpoch;
    // Unless told to keep its state, the animator begins again in the default state with default
    // parameters when next enabled. Bindings survive either way.
    if (!keepStateOnDisable) {
        mEntered = false;
        mFading = false;
        mPending.reset();
        mCurrent = {};
        mNext = {};
        ResetParameters();
    }
}

// ---------------------------------------------------------------------------------------------
// AnimatorSystem

AnimatorSystem::~AnimatorSystem() {
    // Otherwise the runtime would go on calling a system that is gone.
    if (mRuntime) mRuntime->RemoveSystem(this);
}

AnimatorSystem& AnimatorSystem::Instance() {
    AnimatorSystem& s = Single<AnimatorSystem>::Get();
    // Attaches itself to the current runtime on first use, so animators run even without an
    // explicit Install.
    if (!s.mRuntime && Runtime::Current()) Install(*Runtime::Current());
    return s;
}

bool AnimatorSystem::Exists() { return Single<AnimatorSystem>::Exists(); }

// Registers with one runtime at a time: installing again on the same one does nothing, and a
// different one replaces it, so a frame does not advance the animators twice.
AnimatorSystem& AnimatorSystem::Install(Runtime& runtime) {
    AnimatorSystem& sys = Single<AnimatorSystem>::Get();
    if (sys.mRuntime == &runtime) return sys;
    if (sys.mRuntime) sys.mRuntime->RemoveSystem(&sys);
    runtime.AddSystem(&sys, kOrder);
    sys.mRuntime = &runtime;
    return sys;
}

void AnimatorSystem::OnUpdate() { Advance(Time::DeltaTime()); }

void AnimatorSystem::Advance(float dt) {
    // A listener may call back into this method; just the outermost call clears the flag and
    // tidies the list.
    bool outer = !mIterating;
    mIterating = true;
    size_t n = mAnimators.size();  // animators enabled during this pass start next frame
    for (size_t i = 0; i < n && i < mAnimators.size(); ++i) {
        // Entries can be null here, as Remove blanks them during a pass instead of shifting the
        // rest under the index.
        Animator* a = mAnimators[i];
        if (a && a->isActiveAndEnabled()) a->Advance(dt);
    }
    if (outer) {
        mIterating = false;
        // Drops the entries that were blanked during the pass.
        mAnimators.erase(std::remove(mAnimators.begin(), mAnimators.end(), nullptr), mAnimators.end());
    }
}

void AnimatorSystem::Add(Animator& a) {
    // An animator is listed once, however often it is added, so it advances once per pass.
    if (std::find(mAnimators.begin(), mAnimators.end(), &a) == mAnimators.end()) mAnimators.push_back(&a);
}

// Blanks the entry, and closes the gap straight away unless a pass is running.
void AnimatorSystem::Remove(Animator& a) {
    for (auto& p : mAnimators)
        if (p == &a) p = nullptr;
    if (!mIterating) mAnimators.erase(std::remove(mAnimators.begin(), mAnimators.end(), nullptr), mAnimators.end());
}

size_t AnimatorSystem::Count() const {
    // Skips blanked entries, so the count is right in the middle of a pass too.
    return static_cast<size_t>(std::count_if(mAnimators.begin(), mAnimators.end(), [](Animator* a) { return a; }));
}

}  // namespace engine
