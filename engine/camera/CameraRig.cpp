/*
 * Chooses one live virtual camera and moves the real camera to its pose, by a cut or a timed
 * blend. Virtual cameras and brains register with the per-run system as they are enabled and leave
 * it when disabled. Late in each frame the system updates every enabled brain, which asks it for
 * the live camera, follows that camera's current pose and writes the result to its own transform.
 * The last written pose is kept, because the next blend starts from it.
 */
#include "engine/camera/CameraRig.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// VirtualCamera

void VirtualCamera::OnEnable() {
    CameraSystem& sys = CameraSystem::Instance();
    mActivationFrame = Time::FrameCount() + 1;  // +1 so that 0 always means "inactive"
    mActivationOrder = sys.NextActivationOrder();
    sys.AddCamera(*this);
}

void VirtualCamera::OnDisable() {
    mActivationFrame = 0;
    mActivationOrder = 0;
    // Instance() would also install the system in the current runtime, so a camera disabled during
    // teardown asks Exists() first.
    if (CameraSystem::Exists()) CameraSystem::Instance().RemoveCamera(*this);
}

// ---------------------------------------------------------------------------------------------
// CameraBrain

void CameraBrain::SetDefaultBlend(float seconds) { mDefaultBlend = std::max(0.0f, seconds); }

// Linear progress in time, before easing; 1 also when no blend is running.
float CameraBrain::BlendProgress() const {
    if (!mBlending || mBlendDuration <= 0.0f) return 1.0f;
    return std::clamp(mBlendElapsed / mBlendDuration, 0.0f, 1.0f);
}

CameraBrain::Pose CameraBrain::PoseOf(const VirtualCamera& v) {
    Pose p;
    p.position = v.transform().position();
    p.rotation = v.transform().rotation();
    p.fov = v.fieldOfView;
    return p;
}

void CameraBrain::Write(const Pose& p) {
    mOutput = p;
    mHasOutput = true;
    transform().SetPosition(p.position);
    transform().SetRotation(p.rotation);
    if (auto* cam = gameObject().GetComponent<Camera>()) cam->fieldOfView = p.fov;
}

void CameraBrain::UpdateRig(float dt) {
    VirtualCamera* live = CameraSystem::Instance().PickLive();
    VirtualCamera* previous = mLive.Get();
    if (live != previous) {
        // The first camera ever seen is cut to, since without an earlier output there is no pose
        // to blend from.
        if (live && mHasOutput && mDefaultBlend > 0.0f) {
            mBlendFrom = mOutput;  // from wherever the camera is now, mid-blend or not
            mBlendElapsed = 0.0f;
            // Copied, so a later SetDefaultBlend leaves a running blend's length alone.
            mBlendDuration = mDefaultBlend;
            mBlending = true;
        } else {
            mBlending = false;  // a cut, or nothing live (the camera stays where it is)
        }
        mLive = live;
        // A listener may destroy this brain, so no member is touched again until the handle is
        // checked; it may also remove the new camera, hence the second read of mLive.
        Handle<CameraBrain> self(this);
        LiveCameraChanged.Raise(live, previous);
        if (!self) return;
        live = mLive.Get();
    } else if (mBlending) {
        // Skipped in the frame of the switch, so a blend starts at 0: with 0.5 s and steps of 0.1
        // s, p runs 0, 0.2, 0.4.
        mBlendElapsed += std::max(0.0f, dt);
    }
    if (!live) return;
    // Read anew each frame, so a blend homes in on a camera that is itself moving.
    Pose target = PoseOf(*live);
    if (mBlending) {
        float p = mBlendDuration > 0.0f ? mBlendElapsed / mBlendDuration : 1.0f;
        if (p >= 1.0f) {
            // Falls through to the plain write below, so the blend ends exactly on the target.
            mBlending = false;
        } else {
            float e = Evaluate(blendEase, p);
            Pose out;
            out.position = glm::mix(mBlendFrom.position, target.position, e);
            out.rotation = glm::slerp(mBlendFrom.rotation, target.rotation, e);
            out.fov = mBlendFrom.fov + (target.fov - mBlendFrom.fov) * e;
            Write(out);
            return;
        }
    }
    Write(target);
}

// Seeds the output, so the next change of live camera can blend from here; if the live camera
// stays the same, the next update overwrites this pose.
void CameraBrain::StartFrom(glm::vec3 position, glm::quat rotation, float fieldOfView) {
    mBlending = false;
    Write(Pose{position, rotation, fieldOfView});
}

void CameraBrain::OnEnable() { CameraSystem::Instance().AddBrain(*this); }

void CameraBrain::OnDisable() {
    if (CameraSystem::Exists()) CameraSystem::Instance().RemoveBrain(*this);
}

// ---------------------------------------------------------------------------------------------
// CameraSystem

CameraSystem::~CameraSystem() {
    if (mRuntime) mRuntime->RemoveSystem(this);
}

CameraSystem& CameraSystem::Instance() {
    CameraSystem& s = Single<CameraSystem>::Get();
    // Tried again on each call until a runtime is current.
    if (!s.mRuntime && Runtime::Current()) Install(*Runtime::Current());
    return s;
}

bool CameraSystem::Exists() { return Single<CameraSystem>::Exists(); }

CameraSystem& CameraSystem::Install(Runtime& runtime) {
    CameraSystem& sys = Single<CameraSystem>::Get();
    if (sys.mRuntime == &runtime) return sys;
    // The system is registered with one runtime at a time, so it leaves the old one before joining
    // another.
    if (sys.mRuntime) sys.mRuntime->RemoveSystem(&sys);
    runtime.AddSystem(&sys, kOrder);
    sys.mRuntime = &runtime;
    return sys;
}

void CameraSystem::OnLateUpdate() { Update(Time::DeltaTime()); }

void CameraSystem::Update(float dt) {
    // Works on a copy of handles, because listeners called from UpdateRig may add, remove or
    // destroy brains; one added now waits for the next update.
    std::vector<Handle<CameraBrain>> brains(mBrains.begin(), mBrains.end());
    for (auto& b : brains)
        if (CameraBrain* brain = b.Get(); brain && brain->isActiveAndEnabled()) brain->UpdateRig(dt);
}

VirtualCamera* CameraSystem::PickLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : mCameras) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best) {
            best = v;
            continue;
        }
        // The latest activation wins before priority counts: a camera enabled in frame 12 with
        // priority 0 beats one from frame 11 with priority 10. Priority settles only ties within a
        // frame, then the higher activation order.
        if (v->activationFrame() != best->activationFrame()) {
            if (v->activationFrame() > best->activationFrame()) best = v;
        } else if (v->priority != best->priority) {
            if (v->priority > best->priority) best = v;
        } else if (v->activationOrder() > best->activationOrder()) {
            best = v;
        }
    }
    return best;
}

void CameraSystem::AddCamera(VirtualCamera& v) {
    if (std::find(mCameras.begin(), mCameras.end(), &v) == mCameras.end()) mCameras.push_back(&v);
}
void CameraSystem::RemoveCamera(VirtualCamera& v) { mCameras.erase(std::remove(mCameras.begin(), mCameras.end(), &v), mCameras.end()); }
void CameraSystem::AddBrain(CameraBrain& b) {
    if (std::find(mBrains.begin(), mBrains.end(), &b) == mBrains.end()) mBrains.push_back(&b);
}
void CameraSystem::RemoveBrain(CameraBrain& b) { mBrains.erase(std::remove(mBrains.begin(), mBrains.end(), &b), mBrains.end()); }

}  // namespace engine
