/*
 * Builds a state machine description through chained calls: parameters, states and transitions are
 * appended to lists, and the setters on a transition refine the entry just added. A repeated state
 * or parameter name is logged instead of adding a second entry. Transitions keep state and
 * parameter names as text that is not checked here, so they may be added before the states they
 * name. SetDefaultState does look its name up, so it must come after the matching AddState.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine {

AnimatorTransition& AnimatorTransition::When(std::string parameter, bool value) {
    conditions.push_back({std::move(parameter), value ? ConditionMode::If : ConditionMode::IfNot, 0.0f});
    return *this;
}
AnimatorTransition& AnimatorTransition::When(std::string parameter, ConditionMode mode, float threshold) {
    // Calls add up, and all conditions must hold: Greater 1 plus Less 3 on one float accepts only
    // values between them.
    conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
}
AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    // A negative time becomes 0 but still counts as an exit time; it does not clear the optional.
    exitTime = normalizedTime < 0.0f ? 0.0f : normalizedTime;
    return *this;
}
AnimatorTransition& AnimatorTransition::Duration(float seconds) {
    duration = seconds < 0.0f ? 0.0f : seconds;
    return *this;
}
AnimatorTransition& AnimatorTransition::Offset(float normalizedTime) {
    offset = normalizedTime < 0.0f ? 0.0f : normalizedTime;
    return *this;
}
AnimatorTransition& AnimatorTransition::CanTransitionToSelf(bool allow) {
    canTransitionToSelf = allow;
    return *this;
}

void AnimatorController::AddParameter(AnimatorParameter p) {
    // The first declaration wins here, while a repeated state takes the new values.
    if (FindParameter(p.name) >= 0) {
        Log::Write("AnimatorController: parameter \"" + p.name + "\" is declared twice; the first one stays");
        return;
    }
    mParameters.push_back(std::move(p));
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Bool, .defaultBool = defaultValue});
    return *this;
}
AnimatorController& AnimatorController::AddTrigger(std::string name) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Trigger});
    return *this;
}
AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Float, .defaultFloat = defaultValue});
    return *this;
}
AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Int, .defaultInt = defaultValue});
    return *this;
}

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    // A repeat keeps the state's index, so the default state and references from earlier calls
    // still point at it.
    if (int i = FindState(name); i >= 0) {
        Log::Write("AnimatorController: state \"" + name + "\" is declared twice; it now plays the new clip");
        mStates[static_cast<size_t>(i)].clip = std::move(clip);
        mStates[static_cast<size_t>(i)].speed = speed;
        return mStates[static_cast<size_t>(i)];
    }
    mStates.push_back({std::move(name), std::move(clip), speed});
    // Pushing at the back of a deque leaves references to its elements valid, so callers may hold
    // this one while adding more states.
    return mStates.back();
}

void AnimatorController::SetDefaultState(std::string_view name) {
    int i = FindState(name);
    // An unknown name leaves the earlier default in place, which is index 0 until a call succeeds.
    if (i < 0) {
        Log::Write("AnimatorController: no state \"" + std::string(name) + "\" to start in");
        return;
    }
    mDefaultState = i;
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    mTransitions.push_back(std::move(t));
    return mTransitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) { return AddTransition({}, std::move(to)); }

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < mStates.size(); ++i)
        if (mStates[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < mParameters.size(); ++i)
        if (mParameters[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
