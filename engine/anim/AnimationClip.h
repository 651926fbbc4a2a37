// An animation clip: "code over time" for one animated object and its children. Tracks of
// keyframes move local position, rotation and scale, switch objects on and off, or drive any
// float or colour (blend-shape weights, material colours) through a setter; samplers run
// arbitrary code at the clip time; named events fire as playback passes their time.
// Clips are shared, immutable once playing; an Animator (Animator.h) plays them through states.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Ease.h"

namespace engine {

class GameObject;

// A value at a time; `ease` shapes the way from this key to the next (linear by default).
template <class T>
struct Keyframe {
    float time = 0.0f;
    T value{};
    Ease ease = Ease::Linear;
};

// A named moment of a clip; the animator raises it each time playback passes `time`.
struct AnimationEvent {
    float time = 0.0f;
    std::string name;
};

// What an animation track drives.
enum class TrackKind { LocalPosition, LocalRotation, LocalEuler, LocalScale, Active, Float, Color };

// One animated property: the object (a path of child names below the animated object, "" for
// the object itself), the property and its keys, all stored as four floats.
struct AnimationTrack {
    TrackKind kind = TrackKind::LocalPosition;
    std::string path;
    std::string property;  // for Float and Color tracks: the name that identifies the property
    std::vector<float> times;
    std::vector<glm::vec4> values;
    std::vector<Ease> eases;
    std::function<void(GameObject&, float)> floatSetter;
    std::function<void(GameObject&, const glm::vec4&)> colorSetter;

    // The value at `time` (held before the first and after the last key).
    glm::vec4 Sample(float time) const;
    // True when both tracks drive the same property of the same object.
    bool SameTarget(const AnimationTrack& o) const {
        return kind == o.kind && path == o.path && property == o.property;
    }
};

// Code run at the clip time (seconds); with a path, it gets the object it drives.
struct AnimationSampler {
    std::string path;
    bool hasTarget = false;
    std::function<void(GameObject&, float)> onObject;
    std::function<void(float)> plain;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}, bool loop = false) : name(std::move(name)), loop(loop) {}

    std::string name;
    // A looping clip starts again at its end; a clip played once holds its last frame.
    bool loop = false;

    // Length in seconds: the explicit length if set, else the last key or event time.
    float length() const;
    AnimationClip& SetLength(float seconds);
    AnimationClip& SetLoop(bool looping) { loop = looping; return *this; }

    // Tracks on the object at `path` ("" is the animated object; "a/b" walks child names).
    AnimationClip& LocalPosition(std::string path, std::vector<Keyframe<glm::vec3>> keys);
    AnimationClip& LocalRotation(std::string path, std::vector<Keyframe<glm::quat>> keys);
    // Rotation keyed in Euler degrees (interpolated as angles, so 0 to 360 is a full turn).
    AnimationClip& LocalEulerAngles(std::string path, std::vector<Keyframe<glm::vec3>> keys);
    AnimationClip& LocalScale(std::string path, std::vector<Keyframe<glm::vec3>> keys);
    // Visibility: each key's state holds until the next key.
    AnimationClip& Active(std::string path, std::vector<Keyframe<bool>> keys);
    // Any float (a blend-shape weight, a material value) written through `setter`.
    AnimationClip& Float(std::string path, std::string property, std::vector<Keyframe<float>> keys,
                         std::function<void(GameObject&, float)> setter);
    // A colour (RGBA) written through `setter`.
    AnimationClip& Color(std::string path, std::string property, std::vector<Keyframe<glm::vec4>> keys,
                         std::function<void(GameObject&, const glm::vec4&)> setter);
    // Arbitrary code over time: called with the clip time in seconds at every update.
    AnimationClip& Sampler(std::function<void(float time)> fn);
    AnimationClip& Sampler(std::string path, std::function<void(GameObject& target, float time)> fn);
    // A named event at `time` seconds (the clip's length is a valid time: it fires at the end).
    AnimationClip& AddEvent(float time, std::string eventName);

    const std::vector<AnimationTrack>& tracks() const { return mTracks; }
    const std::vector<AnimationSampler>& samplers() const { return mSamplers; }
    // Events in time order.
    const std::vector<AnimationEvent>& events() const { return mEvents; }

private:
    AnimationTrack& NewTrack(TrackKind kind, std::string path, std::string property);
    void Grow(float time);

    std::vector<AnimationTrack> mTracks;
    std::vector<AnimationSampler> mSamplers;
    std::vector<AnimationEvent> mEvents;
    float mLength = -1.0f;  // < 0: from the keys
    float mKeyEnd = 0.0f;
};

}  // namespace engine
