// Internal: the typed start/end values a tween moves between, read and written through a
// getter and a setter. Included by Tween.h for its templates; the game does not use it directly.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <type_traits>

namespace engine::detail {

// A value a tween drives: captured when the tween starts, applied at each eased progress.
class TweenValueBase {
public:
    virtual ~TweenValueBase() = default;
    // Reads the start value and works out the end (skipped when From() already did).
    virtual void Capture() = 0;
    // Turns the tween around: the given value becomes the start, the current one the end; applies the start.
    virtual void MakeFrom() = 0;
    // Writes the value at eased progress `p`, moved on by `increments` whole changes (incremental loops).
    virtual void Apply(float p, int increments) = 0;

    bool relative = false;
    bool captured = false;
};

template <class T>
constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                            std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

template <class T>
class TweenValue final : public TweenValueBase {
public:
    static_assert(kTweenable<T>, "tweens drive float, vec2, vec3, vec4 or quat values");

    TweenValue(std::function<T()> get, std::function<void(T)> set, T configured)
        : mGet(std::move(get)), mSet(std::move(set)), mConfigured(configured) {}

    void Capture() override {
        if (captured) return;
        captured = true;
        mStart = mGet ? mGet() : mConfigured;
        mEnd = relative ? Add(mStart, mConfigured) : mConfigured;
    }
    void MakeFrom() override {
        T current = mGet ? mGet() : mConfigured;
        mEnd = current;
        mStart = relative ? Add(current, mConfigured) : mConfigured;
        captured = true;
        if (mSet) mSet(mStart);
    }
    void Apply(float p, int increments) override {
        if (!mSet) return;
        if (increments == 0) {
            mSet(Interp(mStart, mEnd, p));
            return;
        }
        if constexpr (std::is_same_v<T, glm::quat>) {
            glm::quat step = glm::inverse(mStart) * mEnd;
            glm::quat offset = glm::quat(1, 0, 0, 0);
            for (int i = 0; i < increments; ++i) offset = offset * step;
            mSet(glm::slerp(mStart * offset, mEnd * offset, p));
        } else {
            T change = mEnd - mStart;
            T shift = change * static_cast<float>(increments);
            mSet(Interp(mStart + shift, mEnd + shift, p));
        }
    }

private:
    static T Add(const T& a, const T& b) {
        if constexpr (std::is_same_v<T, glm::quat>) return a * b;
        else return a + b;
    }
    static T Interp(const T& a, const T& b, float p) {
        if constexpr (std::is_same_v<T, glm::quat>) return glm::slerp(a, b, p);
        else return a + (b - a) * p;
    }

    std::function<T()> mGet;
    std::function<void(T)> mSet;
    T mConfigured;
    T mStart{};
    T mEnd{};
};

}  // namespace engine::detail
