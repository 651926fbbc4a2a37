/*
 * Builds clips from keyframes and computes a track's value at a given time. The builder methods
 * convert keys of different types to four floats, sort them into parallel arrays of times, values
 * and eases, and extend the clip's key end time. Sample relies on that order for its binary
 * search. Samplers are stored without affecting the length, while events are kept in time order
 * and do extend it.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

// Finds the two keys around the time and eases between them. With linear keys at 0, 1 and 3
// seconds, time 2 gives i = 1 and u = 0.5, halfway from the second value to the third. A track
// without keys gives zero.
glm::vec4 AnimationTrack::Sample(float time) const {
    if (times.empty()) return glm::vec4(0.0f);
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // The two returns above leave a time strictly between the first and last key, so both i and i
    // + 1 are valid indices.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    size_t i = static_cast<size_t>(it - times.begin()) - 1;
    if (kind == TrackKind::Active) return values[i];
    float span = times[i + 1] - times[i];
    float u = span > 0.0f ? (time - times[i]) / span : 1.0f;
    float e = Evaluate(eases[i], u);
    if (kind == TrackKind::LocalRotation) {
        const glm::vec4& a = values[i];
        const glm::vec4& b = values[i + 1];
        // Values are stored as x, y, z, w, but the glm::quat constructor takes w first.
        glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), e);
        return glm::vec4(q.x, q.y, q.z, q.w);
    }
    // The eased factor isn't clamped here, so a value outside 0 to 1 goes past the keys.
    return values[i] + (values[i + 1] - values[i]) * e;
}

float AnimationClip::length() const { return mLength >= 0.0f ? mLength : mKeyEnd; }

// A negative argument becomes an explicit length of zero; it does not bring back the length taken
// from the keys.
AnimationClip& AnimationClip::SetLength(float seconds) {
    mLength = std::max(0.0f, seconds);
    return *this;
}

void AnimationClip::Grow(float time) { mKeyEnd = std::max(mKeyEnd, time); }

// The returned reference points into mTracks and is valid until the next track is added, so
// callers finish filling it first.
AnimationTrack& AnimationClip::NewTrack(TrackKind kind, std::string path, std::string property) {
    AnimationTrack t;
    t.kind = kind;
    t.path = std::move(path);
    t.property = std::move(property);
    mTracks.push_back(std::move(t));
    return mTracks.back();
}

namespace {
// The sort is stable, so keys with equal times keep the caller's order. Negative times are raised
// to 0 after sorting, which cannot break the order: -1 and 0.5 become 0 and 0.5.
template <class T, class F>
void Fill(AnimationTrack& t, std::vector<Keyframe<T>> keys, F toVec4) {
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    for (auto& k : keys) {
        t.times.push_back(std::max(0.0f, k.time));
        t.values.push_back(toVec4(k.value));
        t.eases.push_back(k.ease);
    }
}
}  // namespace

AnimationClip& AnimationClip::LocalPosition(std::string path, std::vector<Keyframe<glm::vec3>> keys) {
    auto& t = NewTrack(TrackKind::LocalPosition, std::move(path), "position");
    Fill(t, std::move(keys), [](const glm::vec3& v) { return glm::vec4(v, 0.0f); });
    // The keys are sorted by now, so the last time is the largest. An empty key list still leaves
    // a track behind but adds no length.
    if (!t.times.empty()) Grow(t.times.back());
    return *this;
}

AnimationClip& AnimationClip::LocalRotation(std::string path, std::vector<Keyframe<glm::quat>> keys) {
    auto& t = NewTrack(TrackKind::LocalRotation, std::move(path), "rotation");
    Fill(t, std::move(keys), [](const glm::quat& q) {
        // Normalised once here, so that the slerp in Sample works on unit quaternions.
        glm::quat n = glm::normalize(q);
        return glm::vec4(n.x, n.y, n.z, n.w);
    });
    if (!t.times.empty()) Grow(t.times.back());
    return *this;
}

AnimationClip& AnimationClip::LocalEulerAngles(std::string path, std::vector<Keyframe<glm::vec3>> keys) {
    auto& t = NewTrack(TrackKind::LocalEuler, std::move(path), "rotation");
    Fill(t, std::move(keys), [](const glm::vec3& v) { return glm::vec4(v, 0.0f); });
    if (!t.times.empty()) Grow(t.times.back());
    return *this;
}

AnimationClip& AnimationClip::LocalScale(std::string path, std::vector<Keyframe<glm::vec3>> keys) {
    auto& t = NewTrack(TrackKind::LocalScale, std::move(path), "scale");
    Fill(t, std::move(keys), [](const glm::vec3& v) { return glm::vec4(v, 0.0f); });
    if (!t.times.empty()) Grow(t.times.back());
    return *this;
}

AnimationClip& AnimationClip::Active(std::string path, std::vector<Keyframe<bool>> keys) {
    auto& t = NewTrack(TrackKind::Active, std::move(path), "active");
    Fill(t, std::move(keys), [](bool b) { return glm::vec4(b ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f); });
    if (!t.times.empty()) Grow(t.times.back());
    return *this;
}

AnimationClip& AnimationClip::Float(std::string path, std::string property, std::vector<Keyframe<float>> keys,
                                    std::function<void(GameObject&, float)> setter) {
    auto& t = NewTrack(TrackKind::Float, std::move(path), std::move(property));
    Fill(t, std::move(keys), [](float v) { return glm::vec4(v, 0.0f, 0.0f, 0.0f); });
    t.floatSetter = std::move(setter);
    if (!t.times.empty()) Grow(t.times.back());
    return *this;
}

AnimationClip& AnimationClip::Color(std::string path, std::string property, std::vector<Keyframe<glm::vec4>> keys,
                                    std::function<void(GameObject&, const glm::vec4&)> setter) {
    auto& t = NewTrack(TrackKind::Color, std::move(path), std::move(property));
    Fill(t, std::move(keys), [](const glm::vec4& v) { return v; });
    t.colorSetter = std::move(setter);
    if (!t.times.empty()) Grow(t.times.back());
    return *this;
}

AnimationClip& AnimationClip::Sampler(std::function<void(float)> fn) {
    AnimationSampler s;
    s.plain = std::move(fn);
    mSamplers.push_back(std::move(s));
    return *this;
}

AnimationClip& AnimationClip::Sampler(std::string path, std::function<void(GameObject&, float)> fn) {
    AnimationSampler s;
    s.path = std::move(path);
    // Tells a sampler on the animated object itself, whose path is empty, from one that takes no
    // object.
    s.hasTarget = true;
    s.onObject = std::move(fn);
    mSamplers.push_back(std::move(s));
    return *this;
}

// Inserting at the upper bound places the event behind those with the same time, so they fire in
// the order they were added.
AnimationClip& AnimationClip::AddEvent(float time, std::string eventName) {
    AnimationEvent e{std::max(0.0f, time), std::move(eventName)};
    auto pos = std::upper_bound(mEvents.begin(), mEvents.end(), e.time,
                                [](float v, const AnimationEvent& ev) { return v < ev.time; });
    Grow(e.time);
    mEvents.insert(pos, std::move(e));
    return *this;
}

}  // namespace engine
