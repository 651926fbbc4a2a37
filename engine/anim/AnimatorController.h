// The shared description of an animated object's state machine: its parameters (bool,
// trigger, float, int), its states (each playing a clip) and the transitions between them
// (conditions on parameters and/or an exit time, an optional cross-fade). Built once in code and
// shared by every Animator that plays it; do not change it while animators use it.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// A parameter with its default value.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// How a condition compares its parameter.
enum class ConditionMode {
    If,        // bool true, or trigger set
    IfNot,     // bool false
    Greater,   // float / int above the threshold
    Less,      // float / int below the threshold
    Equals,    // int equal to the threshold
    NotEqual,  // int not equal to the threshold
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

// A way from one state (or from any state) to another; it is taken when every condition holds
// and, with an exit time, once the state has played that far (in normalised time: 1 = one pass).
class AnimatorTransition {
public:
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0.0f;  // cross-fade in seconds; 0 switches at once
    float offset = 0.0f;    // normalised time the next state starts at
    bool canTransitionToSelf = false;  // for any-state transitions

    // Requires a bool parameter to have `value`, or (with value true) a trigger to be set.
    AnimatorTransition& When(std::string parameter, bool value = true);
    // Requires a float or int parameter to compare with `threshold`.
    AnimatorTransition& When(std::string parameter, ConditionMode mode, float threshold);
    // Waits until the state has played `normalizedTime` (e.g. 1: the end of the clip).
    AnimatorTransition& ExitTime(float normalizedTime);
    // Cross-fades over `seconds`.
    AnimatorTransition& Duration(float seconds);
    // Starts the next state at this normalised time.
    AnimatorTransition& Offset(float normalizedTime);
    // Lets an any-state transition restart the state it comes from.
    AnimatorTransition& CanTransitionToSelf(bool allow = true);
};

// A state: a clip played at a speed.
struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
};

class AnimatorController {
public:
    // Parameters, each with a default (used at start and after the animator is re-enabled).
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    AnimatorController& AddFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);

    // Adds a state playing `clip` (nullptr: an empty state). The first state added is the default.
    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    // The state an animator enters first.
    void SetDefaultState(std::string_view name);
    // A transition from `from` to `to`, checked in the order added.
    AnimatorTransition& AddTransition(std::string from, std::string to);
    // A transition from whatever state is playing (checked before the state's own transitions).
    AnimatorTransition& AddAnyStateTransition(std::string to);

    const std::vector<AnimatorParameter>& parameters() const { return mParameters; }
    const std::deque<AnimatorState>& states() const { return mStates; }
    const std::deque<AnimatorTransition>& transitions() const { return mTransitions; }
    // Index of a state by name, or -1.
    int FindState(std::string_view name) const;
    // Index of a parameter by name, or -1.
    int FindParameter(std::string_view name) const;
    int defaultState() const { return mDefaultState; }

private:
    void AddParameter(AnimatorParameter p);

    std::vector<AnimatorParameter> mParameters;
    std::deque<AnimatorState> mStates;
    std::deque<AnimatorTransition> mTransitions;
    int mDefaultState = 0;
};

}  // namespace engine
