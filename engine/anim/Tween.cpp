// Tween records, their timing (delay, loops, yoyo, sequences) and the handles and factories.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/TweenSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

using detail::TweenRecord;
using detail::TweenRef;

namespace {
// Keeps each tween or sequence as a record in a slot table and moves it through time, while
// callers hold slot-and-id handles that stop resolving once the record is killed. Advance steps
// the playing top-level records through Render, which works out delay and loops and then either
// eases a value or moves a sequence, and a sequence calls Render in turn on its children.
// Callbacks may create or kill tweens midway, so a kill only marks the record and Collect frees it
// when the outermost Advance ends. Delay, loops and sequence contents have to be set before the
// first render past the delay, because they are locked from then on.
uint64_t gNextTweenId = 0;  // never reset, so a handle from an earlier run can never match
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Bounds the work of one render after a huge time step: it limits both the onStepComplete calls
// and the whole sequence passes that are replayed.
constexpr int kMaxTweenLoopsPerUpdate = 100;

// Does nothing for an unset pointer or an empty function. Copying the shared pointer keeps the
// function object alive while it runs, even if the record's own callback is replaced meanwhile.
void Call(const TweenRecord::Callback& cb) {
    if (cb && *cb) {
        auto keep = cb;  // the callback may replace itself or kill its tween
        (*keep)();
    }
}

// Counts finished loops at time t, where t includes the delay. With delay 0.5, duration 2 and 3
// loops, t = 4.5 gives 2 and t = 10 is capped at 3. The small epsilon lets a time that rounding
// left just under a boundary count as having reached it. A zero-length tween counts all its loops
// as soon as the delay is over.
int CompletedLoopsAt(const TweenRecord& r, float t) {
    if (t < r.delay) return 0;
    if (r.duration <= 0.0f) return std::max(r.loops, 1);
    auto n = static_cast<long long>(std::floor((t - r.delay) / r.duration + 1e-6f));
    if (r.loops > 0) n = std::min<long long>(n, r.loops);
    return static_cast<int>(std::min<long long>(n, std::numeric_limits<int>::max()));
}

// Euler angles in degrees to a rotation, in the engine's order (z, then x, then y).
glm::quat EulerToQuat(const glm::vec3& degrees) {
    // Quaternion products apply from right to left, so the z factor has to stand last to turn
    // first.
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TweenSystem

TweenSystem::~TweenSystem() {
    // Install handed the runtime a raw pointer to this system, so it has to be taken back before
    // the system goes away.
    if (mRuntime) mRuntime->RemoveSystem(this);
}

TweenSystem& TweenSystem::Instance() { return Single<TweenSystem>::Get(); }
bool TweenSystem::Exists() { return Single<TweenSystem>::Exists(); }

// The system belongs to at most one runtime: installing it in a second one removes it from the
// first, and repeating the call with the same runtime changes nothing.
TweenSystem& TweenSystem::Install(Runtime& runtime) {
    TweenSystem& sys = Instance();
    if (sys.mRuntime == &runtime) return sys;
    if (sys.mRuntime) sys.mRuntime->RemoveSystem(&sys);
    runtime.AddSystem(&sys, kOrder);
    sys.mRuntime = &runtime;
    return sys;
}

// Create calls this, so the first tween made while a runtime is running attaches the system
// without an explicit Install.
void TweenSystem::EnsureAttached() {
    if (!mRuntime && Runtime::Current()) Install(*Runtime::Current());
}

void TweenSystem::OnUpdate() { Advance(Time::DeltaTime()); }

// Total time from creation to the end: the delay plus all loops, so delay 0.5, duration 2 and 3
// loops give 6.5. The zero-duration test comes first, which gives even an endlessly looping
// zero-length tween a finite span.
float TweenSystem::Span(const TweenRecord& r) {
    if (r.duration <= 0.0f) return r.delay;
    if (r.loops < 0) return kInfinity;
    return r.delay + r.duration * static_cast<float>(r.loops);
}

int TweenSystem::CompletedLoops(const TweenRecord& r) const { return CompletedLoopsAt(r, r.time); }

// Slots are reused, so the id must match as well as the slot. A killed record stops resolving at
// once, before Collect frees it. Id 0 means no tween, since the counter is incremented before its
// first use.
TweenRecord* TweenSystem::Resolve(const TweenRef& ref) {
    if (ref.id == 0 || ref.slot >= mSlots.size()) return nullptr;
    TweenRecord* r = mSlots[ref.slot].get();
    return (r && r->id == ref.id && !r->killed) ? r : nullptr;
}

TweenRef TweenSystem::Create(bool sequence) {
    EnsureAttached();
    uint32_t slot;
    if (!mFree.empty()) {
        slot = mFree.back();
        mFree.pop_back();
    } else {
        slot = static_cast<uint32_t>(mSlots.size());
        mSlots.emplace_back();
    }
    auto rec = std::make_unique<TweenRecord>();
    rec->id = ++gNextTweenId;
    rec->slot = slot;
    rec->isSequence = sequence;
    // Advance skips records whose serial equals the running pass, so a tween created by a callback
    // waits for the next pass instead of receiving a time step that began before it existed.
    rec->bornSerial = mSerial;
    // A sequence starts out linear because its children carry their own eases; the default ease on
    // top would bend the whole timeline.
    rec->ease.ease = sequence ? Ease::Linear : defaultEase;
    TweenRef ref{slot, rec->id};
    mSlots[slot] = std::move(rec);
    return ref;
}

// A record that was never linked counts as alive; a linked one does so only until its object's
// token expires.
bool TweenSystem::LinkAlive(TweenRecord& r) { return !r.linked || !r.link.expired(); }

// Runs one time step over the records present at its start. Nested records are passed over because
// their sequence sets their time, and negative steps count as zero.
void TweenSystem::Advance(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    ++mSerial;
    // A callback may call Advance again. Outer calls still hold raw record pointers, so records
    // are freed only when the depth returns to zero.
    ++mAdvanceDepth;
    size_t n = mSlots.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord* r = mSlots[i].get();
        if (!r || r->killed || r->nested || !r->playing || r->bornSerial == mSerial) continue;
        if (!LinkAlive(*r)) {
            Kill(*r, false, true);  // its object is gone: no callback may touch it
            continue;
        }
        float span = Span(*r);
        // The `started` test matters for a zero span: time 0 already equals the end, and without
        // it the tween would be skipped before it ever ran its callbacks.
        if (r->time >= span && r->started) continue;  // finished, kept because auto-kill is off
        Render(*r, r->time + dt);
        if (!r->killed && r->time >= span && r->autoKill) Kill(*r, false, false);
    }
    --mAdvanceDepth;
    if (mAdvanceDepth == 0) Collect();
}

// Frees the killed records and offers their slots to Create. Old handles to a reused slot fail on
// the id.
void TweenSystem::Collect() {
    for (size_t i = 0; i < mSlots.size(); ++i) {
        if (mSlots[i] && mSlots[i]->killed) {
            mSlots[i].reset();
            mFree.push_back(static_cast<uint32_t>(i));
        }
    }
}

// Runs when a render first gets past the delay, so the value is captured then and not at creation.
// `started` is set before onStart, so timing changes made from that callback are already refused.
void TweenSystem::Startup(TweenRecord& r) {
    r.started = true;
    if (r.value) r.value->Capture();
    Call(r.onStart);
}

// Splits t into a zero-based loop index and the time inside that loop. With duration 2, 3 loops
// and no delay, t = 5 gives loop 2 and local 1. An inner boundary belongs to the next loop (t = 2
// gives loop 1, local 0), but the final end stays in the last loop at full length (t = 6 gives
// loop 2, local 2), so the tween rests on its end value.
void TweenSystem::LoopPosition(const TweenRecord& r, float t, int& loop, float& local) const {
    float active = std::max(0.0f, t - r.delay);
    if (r.duration <= 0.0f) {
        loop = r.loops > 0 ? r.loops - 1 : 0;
        local = 0.0f;
        return;
    }
    auto l = static_cast<long long>(std::floor(active / r.duration));
    if (r.loops > 0 && l >= r.loops) {
        loop = r.loops - 1;
        local = r.duration;
        return;
    }
    // The cap leaves room for the index arithmetic in RenderSequence, such as `pl + 1`, to stay
    // within int.
    loop = static_cast<int>(std::min<long long>(l, std::numeric_limits<int>::max() / 2));
    local = std::clamp(active - static_cast<float>(l) * r.duration, 0.0f, r.duration);
}

// Without a value, as in a delayed call, there is nothing to apply. A zero duration counts as full
// progress, so the value jumps to its end. On odd yoyo loops progress is mirrored before easing,
// so the way back retraces the same curve: local 0.5 of 2 becomes 0.75 instead of 0.25.
void TweenSystem::ApplyTweener(TweenRecord& r, int loop, float local) {
    if (!r.value) return;
    float p = r.duration > 0.0f ? local / r.duration : 1.0f;
    if (r.loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1.0f - p;
    int increments = r.loopType == LoopType::Incremental ? loop : 0;
    r.value->Apply(Evaluate(r.ease, p), increments);
}

// Converts loop time to a position on the sequence's own timeline. The clamp is needed because
// back and elastic eases leave [0, 1], and children must not be asked for positions outside the
// timeline.
float TweenSystem::TimelinePosition(const TweenRecord& r, int loop, float local) const {
    if (r.duration <= 0.0f) return 0.0f;
    float p = local / r.duration;
    if (r.loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1.0f - p;
    return std::clamp(Evaluate(r.ease, p), 0.0f, 1.0f) * r.duration;
}

// Moves a record to the absolute time t, forwards or backwards, and raises the callbacks due:
// onStart, onUpdate, onStepComplete, then onComplete. Any of them may kill the record, hence the
// repeated `killed` checks.
void TweenSystem::Render(TweenRecord& r, float t) {
    float span = Span(r);
    t = std::clamp(t, 0.0f, span);
    float prevT = r.time;
    r.time = t;
    bool forward = t >= prevT;
    // Going back before the end re-arms onComplete, so a child replayed by a looping sequence can
    // raise it again on each pass.
    if (t < span) r.completeRaised = false;
    if (t < r.delay) {
        if (r.started && !forward) {  // rewound into the delay: show the start again
            if (r.isSequence) RewindSequence(r);
            else ApplyTweener(r, 0, 0.0f);
        }
        return;
    }
    bool justStarted = false;
    if (!r.started) {
        Startup(r);
        justStarted = true;
        if (r.killed) return;
    }
    if (r.isSequence) {
        RenderSequence(r, prevT, t);
    } else {
        int loop;
        float local;
        LoopPosition(r, t, loop, local);
        ApplyTweener(r, loop, local);
    }
    if (r.killed) return;
    Call(r.onUpdate);
    if (r.killed) return;
    if (forward && (t > prevT || justStarted)) {
        // On the first render counting begins at 0. Otherwise a zero-length tween without delay
        // would already count as finished at prevT and never raise onStepComplete. A later step
        // from 0.5 to 6 with duration 2 and 3 loops raises it three times.
        int before = justStarted ? 0 : CompletedLoopsAt(r, prevT);
        int now = CompletedLoopsAt(r, t);
        for (int i = before; i < now && i - before < kMaxTweenLoopsPerUpdate; ++i) {
            Call(r.onStepComplete);
            if (r.killed) return;
        }
    }
    if (t >= span && !r.completeRaised) {
        // Set before the call, so a render triggered from within onComplete does not raise it a
        // second time.
        r.completeRaised = true;
        Call(r.onComplete);
    }
}

// Turns a time step into timeline moves that respect loop boundaries. With duration 2, a step from
// 1.5 to 4.5 finishes loop 0, plays loop 1 whole, then moves loop 2 to 0.5, so items near the
// boundaries are not missed.
void TweenSystem::RenderSequence(TweenRecord& r, float prevT, float t) {
    int pl, nl;
    float plo, nlo;
    LoopPosition(r, std::max(prevT, r.delay), pl, plo);
    LoopPosition(r, t, nl, nlo);
    if (t < prevT) {  // a parent sequence rewinds this one
        if (t <= r.delay) RewindSequence(r);
        else SequenceMoveTo(r, TimelinePosition(r, nl, nlo));
        return;
    }
    if (pl == nl) {
        SequenceMoveTo(r, TimelinePosition(r, nl, nlo));
        return;
    }
    SequenceMoveTo(r, TimelinePosition(r, pl, r.duration));
    int k = pl + 1;
    // From loop 0 to loop 250, for example, k moves from 1 to 150, and loops 1 to 149 are not
    // played.
    if (nl - k > kMaxTweenLoopsPerUpdate) k = nl - kMaxTweenLoopsPerUpdate;  // a huge step skips whole loops
    for (; k <= nl && !r.killed; ++k) {
        // Restarting loops begin again from the start of the timeline, whereas a yoyo loop simply
        // runs on from where the last one ended, in the opposite direction.
        if (r.loopType != LoopType::Yoyo) RewindSequence(r);
        SequenceMoveTo(r, TimelinePosition(r, k, k == nl ? nlo : r.duration));
    }
}

// Moves the timeline from its last position to `pos`, raising the callbacks passed and rendering
// the children touched on the way. A fresh sequence, one not yet played or just rewound, also
// includes items at time 0.
void TweenSystem::SequenceMoveTo(TweenRecord& r, float pos) {
    float prev = r.seqPos;
    bool fresh = r.seqFresh;
    r.seqPos = pos;
    r.seqFresh = false;
    // Items cannot change once a sequence has started, so indices stay valid through callbacks.
    if (fresh || pos >= prev) {
        for (size_t i = 0; i < r.items.size(); ++i) {
            if (r.killed) return;
            auto& it = r.items[i];
            if (it.callback) {
                // The range excludes the old position and includes the new one, so a callback at 1
                // raised by a step ending at 1 is not raised again by the step from 1 to 2.
                if ((fresh ? it.at >= 0.0f : it.at > prev) && it.at <= pos) Call(it.callback);
                continue;
            }
            TweenRecord* c = Resolve(it.child);
            if (!c) continue;
            if (!LinkAlive(*c)) {
                c->killed = true;
                continue;
            }
            // Children that ended before the old position are left alone. One that ends within
            // this step still gets a render, and Render clamps the time so it lands exactly on its
            // end.
            if (it.at <= pos && (fresh || it.at + Span(*c) >= prev)) Render(*c, pos - it.at);
        }
    } else {
        // Going back visits the items in reverse, so where two children drive the same property
        // the earlier one writes last and its value stands.
        for (size_t i = r.items.size(); i-- > 0;) {
            if (r.killed) return;
            auto& it = r.items[i];
            if (it.callback) {
                if (it.at < prev && it.at >= pos) Call(it.callback);
                continue;
            }
            TweenRecord* c = Resolve(it.child);
            if (!c) continue;
            if (!LinkAlive(*c)) {
                c->killed = true;
                continue;
            }
            // A child that starts after `pos` is rendered at 0 to show its start: with a child at
            // 2, moving from 2.5 back to 1 asks for -1, which becomes 0.
            if (it.at <= prev && it.at + Span(*c) >= pos) Render(*c, std::max(0.0f, pos - it.at));
        }
    }
}

// Puts started children back to their beginning, last to first, without raising the sequence's own
// callbacks. Children that never started have changed nothing and are skipped. Marking the
// sequence fresh makes the next move include items at time 0 again.
void TweenSystem::RewindSequence(TweenRecord& r) {
    for (size_t i = r.items.size(); i-- > 0;) {
        auto& it = r.items[i];
        if (it.callback) continue;
        TweenRecord* c = Resolve(it.child);
        if (!c || !c->started) continue;
        if (!LinkAlive(*c)) {
            c->killed = true;
            continue;
        }
        Render(*c, 0.0f);
    }
    r.seqPos = 0.0f;
    r.seqFresh = true;
}

// With `complete`, first renders to the end, which raises the usual callbacks; this is skipped for
// nested, endless or orphaned records. The mark is set before children and onKill are handled, so
// a repeated kill from a callback returns at once. Children go silently, and `silent` suppresses
// the record's own onKill.
void TweenSystem::Kill(TweenRecord& r, bool complete, bool silent) {
    if (r.killed) return;
    if (complete && !r.nested && std::isfinite(Span(r)) && LinkAlive(r)) {
        Render(r, Span(r));
        if (r.killed) return;
    }
    r.killed = true;
    for (auto& it : r.items)
        if (TweenRecord* c = Resolve(it.child)) Kill(*c, false, true);
    if (!silent) Call(r.onKill);
}

// Jumps to the end and then kills the record if auto-kill is on. An endless tween has no end to
// jump to, and one whose linked object is gone must not be rendered, so both are left as they are.
void TweenSystem::Complete(TweenRecord& r) {
    if (r.nested) {
        Log::Write("Tween: a tween inside a sequence is completed by its sequence");
        return;
    }
    if (!std::isfinite(Span(r)) || !LinkAlive(r)) return;
    Render(r, Span(r));
    if (!r.killed && r.autoKill) Kill(r, false, false);
}

// Matches by pointer value and returns how many records were killed, nested ones included. A
// nested match does not complete or raise onKill; its sequence skips it because it no longer
// resolves.
int TweenSystem::KillTarget(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        TweenRecord* r = mSlots[i].get();
        if (!r || r->killed || r->target != target) continue;
        ++n;
        if (r->nested) r->killed = true;  // its sequence goes on without it
        else Kill(*r, complete, false);
    }
    return n;
}

int TweenSystem::KillAll(bool complete) {
    int n = 0;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        TweenRecord* r = mSlots[i].get();
        // Nested records are not counted, since killing their sequence takes them along.
        if (!r || r->killed || r->nested) continue;
        ++n;
        Kill(*r, complete, false);
    }
    return n;
}

bool TweenSystem::IsTweening(const void* target) const {
    for (auto& r : mSlots)
        if (r && !r->killed && r->target == target) return true;
    return false;
}

// Nested children count too: a sequence holding two tweens makes three.
int TweenSystem::ActiveCount() const {
    int n = 0;
    for (auto& r : mSlots)
        if (r && !r->killed) ++n;
    return n;
}

// Makes a tween a child of `seq` at time `at`. Every refusal comes before the first change, so a
// rejected tween stays independent and keeps running by itself.
bool TweenSystem::AddToSequence(TweenRecord& seq, float at, const TweenRef& childRef, bool prepend) {
    if (!seq.isSequence) return false;
    if (seq.started) {
        Log::Write("Sequence: a sequence cannot take more tweens once it has started");
        return false;
    }
    TweenRecord* c = Resolve(childRef);
    if (!c) {
        Log::Write("Sequence: the tween to add is not active");
        return false;
    }
    if (c == &seq || c->nested || c->started) {
        Log::Write("Sequence: the tween to add has started or belongs to a sequence already");
        return false;
    }
    if (c->loops < 0) {
        Log::Write("Sequence: a tween looping for ever plays once inside a sequence");
        // A child needs a finite span, because the sequence's duration is computed from it just
        // below.
        c->loops = 1;
    }
    c->nested = true;
    float span = Span(*c);
    if (prepend) {
        ShiftSequence(seq, span);
        at = 0.0f;
    }
    at = std::max(0.0f, at);
    TweenRecord::Item item;
    item.at = at;
    item.child = childRef;
    // Items stay sorted by time, and upper_bound places a new one after those at the same time, so
    // equal times run in the order they were added.
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                                [](float v, const TweenRecord::Item& it) { return v < it.at; });
    seq.items.insert(pos, std::move(item));
    seq.lastInsertAt = at;
    // Appending 2 seconds to an empty sequence gives duration 2; joining 3 seconds puts that tween
    // at 0 as well and extends it to 3; the next append then starts at 3.
    seq.duration = std::max(seq.duration, at + span);
    return true;
}

// Adds a callback as an item with no length. `lastInsertAt` is left alone, so a Join that follows
// still lines up with the last tween and not with the callback.
void TweenSystem::AddCallback(TweenRecord& seq, float at, std::function<void()> fn) {
    if (!seq.isSequence) return;
    if (seq.started) {
        Log::Write("Sequence: a sequence cannot take more callbacks once it has started");
        return;
    }
    at = std::max(0.0f, at);
    TweenRecord::Item item;
    item.at = at;
    item.callback = std::make_shared<std::function<void()>>(std::move(fn));
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                                [](float v, const TweenRecord::Item& it) { return v < it.at; });
    seq.items.insert(pos, std::move(item));
    seq.duration = std::max(seq.duration, at);
}

// Moves everything later by the same amount, which keeps the items sorted and lets a later Join
// still find its partner.
void TweenSystem::ShiftSequence(TweenRecord& seq, float by) {
    if (by <= 0.0f) return;
    for (auto& it : seq.items) it.at += by;
    seq.duration += by;
    seq.lastInsertAt += by;
}

// ---------------------------------------------------------------------------------------------
// Handles and settings

namespace detail {
// Checks that the system exists first, so that using an old handle does not create one.
TweenRecord* Resolve(const TweenRef& ref) {
    if (ref.id == 0 || !TweenSystem::Exists()) return nullptr;
    return TweenSystem::Instance().Resolve(ref);
}

// `value` may be null for a tween that only waits. A negative duration becomes 0.
TweenRef CreateValueTween(std::unique_ptr<TweenValueBase> value, float duration) {
    TweenSystem& sys = TweenSystem::Instance();
    TweenRef ref = sys.Create(false);
    TweenRecord* r = sys.Resolve(ref);
    r->value = std::move(value);
    r->duration = std::max(0.0f, duration);
    return ref;
}

namespace {
// A sequence places a child by the span it had on joining, so changing its delay or loops
// afterwards would no longer fit the timeline.
bool TimingLocked(TweenRecord& r, const char* what) {
    if (r.nested || r.started) {
        Log::Write(std::string("Tween: ") + what + " cannot change once the tween has started or joined a sequence");
        return true;
    }
    return false;
}
}  // namespace

void SetEase(const TweenRef& ref, EaseCurve curve) {
    if (auto* r = Resolve(ref)) r->ease = std::move(curve);
}
void SetDelay(const TweenRef& ref, float seconds) {
    if (auto* r = Resolve(ref); r && !TimingLocked(*r, "the delay")) r->delay = std::max(0.0f, seconds);
}
void SetLoops(const TweenRef& ref, int loops, LoopType type) {
    if (auto* r = Resolve(ref); r && !TimingLocked(*r, "the loops")) {
        // Any negative count means endless and is stored as -1, while 0 becomes a single pass.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
}
void SetRelative(const TweenRef& ref, bool relative) {
    if (auto* r = Resolve(ref); r && r->value && !r->started) r->value->relative = relative;
}
void SetAutoKill(const TweenRef& ref, bool autoKill) {
    if (auto* r = Resolve(ref)) r->autoKill = autoKill;
}
// The target is a key for finding tweens by object and keeps nothing alive; SetLink is what ties a
// tween to an object's lifetime.
void SetTarget(const TweenRef& ref, const void* target) {
    if (auto* r = Resolve(ref)) r->target = target;
}
void SetLink(const TweenRef& ref, const Object& owner) {
    if (auto* r = Resolve(ref)) {
        r->link = owner.Token();
        r->linked = true;
    }
}
void MakeFrom(const TweenRef& ref) {
    if (auto* r = Resolve(ref); r && r->value && !r->started && (!r->linked || !r->link.expired())) r->value->MakeFrom();
}
// Replaces the earlier callback of that kind instead of adding to it. The function goes into a new
// shared object, so one that is running at the moment is not overwritten.
void SetCallback(const TweenRef& ref, int which, std::function<void()> fn) {
    auto* r = Resolve(ref);
    if (!r) return;
    auto cb = std::make_shared<std::function<void()>>(std::move(fn));
    switch (which) {
        case kOnStart: r->onStart = cb; break;
        case kOnUpdate: r->onUpdate = cb; break;
        case kOnStepComplete: r->onStepComplete = cb; break;
        case kOnComplete: r->onComplete = cb; break;
        case kOnKill: r->onKill = cb; break;
        default: break;
    }
}
}  // namespace detail

bool TweenHandle::IsActive() const { return detail::Resolve(mRef) != nullptr; }
// A tween still waiting in its delay counts as playing; a paused one, or a finished one kept
// because auto-kill is off, does not.
bool TweenHandle::IsPlaying() const {
    auto* r = detail::Resolve(mRef);
    return r && r->playing && r->time < TweenSystem::Span(*r);
}
void TweenHandle::Kill(bool complete) {
    if (auto* r = detail::Resolve(mRef)) TweenSystem::Instance().Kill(*r, complete, false);
}
void TweenHandle::Complete() {
    if (auto* r = detail::Resolve(mRef)) TweenSystem::Instance().Complete(*r);
}
// Advance passes over a paused record and leaves its time alone, so Play resumes from the same
// point.
void TweenHandle::Pause() {
    if (auto* r = detail::Resolve(mRef)) r->playing = false;
}
void TweenHandle::Play() {
    if (auto* r = detail::Resolve(mRef)) r->playing = true;
}
// Includes the delay and all loops so far, whereas Duration is the length of a single loop without
// the delay.
float TweenHandle::Elapsed() const {
    auto* r = detail::Resolve(mRef);
    return r ? r->time : 0.0f;
}
float TweenHandle::Duration() const {
    auto* r = detail::Resolve(mRef);
    return r ? r->duration : 0.0f;
}
int TweenHandle::CompletedLoops() const {
    auto* r = detail::Resolve(mRef);
    return r ? TweenSystem::Instance().CompletedLoops(*r) : 0;
}

// ---------------------------------------------------------------------------------------------
// Factories

namespace {
// Tags the tween with the Transform's address, so KillTweensOf can find it, and links it to the
// game object. The link matters because the getter and setter hold a raw Transform pointer and
// must not run once the object is gone.
template <class T>
Tween MakeTransformTween(Transform& t, std::function<T()> get, std::function<void(T)> set, T target, float duration) {
    Tween tw = Tween::To<T>(std::move(get), std::move(set), target, duration);
    tw.SetTarget(&t).SetLink(t.gameObject());
    return tw;
}
}  // namespace

Tween Tween::Move(Transform& t, const glm::vec3& target, float duration) {
    Transform* p = &t;
    return MakeTransformTween<glm::vec3>(
        t, [p] { return p->position(); }, [p](glm::vec3 v) { p->SetPosition(v); }, target, duration);
}

namespace {
template <int Axis, bool Local>
Tween MoveAxis(Transform& t, float target, float duration) {
    Transform* p = &t;
    return MakeTransformTween<float>(
        t, [p] { return (Local ? p->localPosition() : p->position())[Axis]; },
        [p](float v) {
            // Reads the current position on every write and replaces one axis only, so MoveX and
            // MoveY can run on the same Transform together.
            glm::vec3 cur = Local ? p->localPosition() : p->position();
            cur[Axis] = v;
            if (Local) p->SetLocalPosition(cur);
            else p->SetPosition(cur);
        },
        target, duration);
}
}  // namespace

Tween Tween::MoveX(Transform& t, float target, float duration) { return MoveAxis<0, false>(t, target, duration); }
Tween Tween::MoveY(Transform& t, float target, float duration) { return MoveAxis<1, false>(t, target, duration); }
Tween Tween::MoveZ(Transform& t, float target, float duration) { return MoveAxis<2, false>(t, target, duration); }
Tween Tween::LocalMoveX(Transform& t, float target, float duration) { return MoveAxis<0, true>(t, target, duration); }
Tween Tween::LocalMoveY(Transform& t, float target, float duration) { return MoveAxis<1, true>(t, target, duration); }
Tween Tween::LocalMoveZ(Transform& t, float target, float duration) { return MoveAxis<2, true>(t, target, duration); }

Tween Tween::LocalMove(Transform& t, const glm::vec3& target, float duration) {
    Transform* p = &t;
    return MakeTransformTween<glm::vec3>(
        t, [p] { return p->localPosition(); }, [p](glm::vec3 v) { p->SetLocalPosition(v); }, target, duration);
}

Tween Tween::Scale(Transform& t, const glm::vec3& target, float duration) {
    Transform* p = &t;
    return MakeTransformTween<glm::vec3>(
        t, [p] { return p->localScale(); }, [p](glm::vec3 v) { p->SetLocalScale(v); }, target, duration);
}

Tween Tween::Scale(Transform& t, float target, float duration) { return Scale(t, glm::vec3(target), duration); }

Tween Tween::Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    Transform* p = &t;
    // Tweens the angles as plain numbers, so going from 0 to 720 makes two full turns. As a
    // quaternion 720 degrees is the same orientation as 0, and the path below would show no
    // movement.
    if (mode == RotateMode::FastBeyond360)
        return MakeTransformTween<glm::vec3>(
            t, [p] { return p->eulerAngles(); }, [p](glm::vec3 v) { p->SetEulerAngles(v); }, eulerDegrees, duration);
    return RotateQuaternion(t, EulerToQuat(eulerDegrees), duration);
}

Tween Tween::LocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    Transform* p = &t;
    if (mode == RotateMode::FastBeyond360)
        return MakeTransformTween<glm::vec3>(
            t, [p] { return p->localEulerAngles(); }, [p](glm::vec3 v) { p->SetLocalEulerAngles(v); }, eulerDegrees,
            duration);
    return LocalRotateQuaternion(t, EulerToQuat(eulerDegrees), duration);
}

Tween Tween::RotateQuaternion(Transform& t, const glm::quat& target, float duration) {
    Transform* p = &t;
    return MakeTransformTween<glm::quat>(
        t, [p] { return p->rotation(); }, [p](glm::quat q) { p->SetRotation(q); }, target, duration);
}

Tween Tween::LocalRotateQuaternion(Transform& t, const glm::quat& target, float duration) {
    Transform* p = &t;
    return MakeTransformTween<glm::quat>(
        t, [p] { return p->localRotation(); }, [p](glm::quat q) { p->SetLocalRotation(q); }, target, duration);
}

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    return To<float>([from] { return from; }, std::move(onValue), to, duration);
}

// Builds a tween with no value and no duration, so its span is just the delay and onComplete does
// the work. A delay of 0.5 with steps of 0.2 fires on the third step; a delay of 0 fires on a
// later update, not inside this call.
Tween Tween::DelayedCall(float delay, std::function<void()> fn) {
    Tween t(detail::CreateValueTween(nullptr, 0.0f));
    t.SetDelay(delay).OnComplete(std::move(fn));
    return t;
}

int Tween::KillTweensOf(const void* target, bool complete) {
    return TweenSystem::Exists() ? TweenSystem::Instance().KillTarget(target, complete) : 0;
}
int Tween::KillAll(bool complete) { return TweenSystem::Exists() ? TweenSystem::Instance().KillAll(complete) : 0; }
bool Tween::IsTweening(const void* target) {
    // A null target is refused because it would match every record that has none.
    return target && TweenSystem::Exists() && TweenSystem::Instance().IsTweening(target);
}
int Tween::ActiveCount() { return TweenSystem::Exists() ? TweenSystem::Instance().ActiveCount() : 0; }
// Affects tweens created from now on; existing ones keep the ease they were given at creation.
void Tween::SetDefaultEase(Ease ease) { TweenSystem::Instance().defaultEase = ease; }
Ease Tween::DefaultEase() { return TweenSystem::Instance().defaultEase; }

// ---------------------------------------------------------------------------------------------
// Sequences

Sequence Sequence::Create() { return Sequence(TweenSystem::Instance().Create(true)); }

// Places the tween at the current end, which includes any intervals appended before it.
Sequence& Sequence::Append(const TweenHandle& t) {
    if (auto* r = detail::Resolve(mRef)) TweenSystem::Instance().AddToSequence(*r, r->duration, t.ref(), false);
    return *this;
}
// Starts the tween together with the one added last, wherever that one was placed.
Sequence& Sequence::Join(const TweenHandle& t) {
    if (auto* r = detail::Resolve(mRef)) TweenSystem::Instance().AddToSequence(*r, r->lastInsertAt, t.ref(), false);
    return *this;
}
Sequence& Sequence::Insert(float time, const TweenHandle& t) {
    if (auto* r = detail::Resolve(mRef)) TweenSystem::Instance().AddToSequence(*r, time, t.ref(), false);
    return *this;
}
Sequence& Sequence::Prepend(const TweenHandle& t) {
    if (auto* r = detail::Resolve(mRef)) TweenSystem::Instance().AddToSequence(*r, 0.0f, t.ref(), true);
    return *this;
}
// A gap needs no item: moving the end is enough, so after a 1 second tween and a 0.5 second
// interval the next Append starts at 1.5.
Sequence& Sequence::AppendInterval(float seconds) {
    auto* r = detail::Resolve(mRef);
    if (r && !r->started) r->duration += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    auto* r = detail::Resolve(mRef);
    if (r && !r->started) TweenSystem::Instance().ShiftSequence(*r, std::max(0.0f, seconds));
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* r = detail::Resolve(mRef)) TweenSystem::Instance().AddCallback(*r, r->duration, std::move(fn));
    return *this;
}
Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    if (auto* r = detail::Resolve(mRef)) TweenSystem::Instance().AddCallback(*r, time, std::move(fn));
    return *this;
}

}  // namespace engine
