// Front door of the animation layer: eases, tweens and sequences (Tween.h, run by TweenSystem),
// and the animator with its controllers and clips (run by AnimatorSystem). Install both for a
// run with TweenSystem::Install(runtime) and AnimatorSystem::Install(runtime). Interface
// (RectTransform) tweens are in engine/anim/UiTweens.h.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenSystem.h"
