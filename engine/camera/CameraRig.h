// Front door of the camera rig: virtual cameras frame shots; the CameraBrain on the main camera
// makes the most recently activated one live and blends the main camera's transform and field
// of view to it over the default blend time (0: cut), with an ease in and out. The brain works
// in the CameraSystem's OnLateUpdate, after every LateUpdate, so shots moved during the frame
// are followed in the same frame. Install with CameraSystem::Install(runtime) (a brain or
// virtual camera enabled while a runtime runs installs it by itself).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

// One shot: where the main camera should be (this object's world position and rotation) and
// with what lens. It can become live while its object is active and the component enabled.
class VirtualCamera : public Component {
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    // Decides between shots activated in the same frame (higher wins).
    int priority = 10;

    // The frame and order in which the camera last became active (0 while inactive).
    uint64_t activationFrame() const { return mActivationFrame; }
    uint64_t activationOrder() const { return mActivationOrder; }

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t mActivationFrame = 0;
    uint64_t mActivationOrder = 0;
};

// The blending component on the main camera object. It writes the object's world position and
// rotation and the field of view of the engine::Camera on the same object (when there is one).
class CameraBrain : public Component {
public:
    // Blend time for every change of live camera from now on; 0 cuts. A blend already running
    // keeps the time it started with.
    void SetDefaultBlend(float seconds);
    float DefaultBlend() const { return mDefaultBlend; }
    // The curve of blends (an ease in and out by default).
    Ease blendEase = Ease::SmoothStep;

    // The live virtual camera (nullptr when no virtual camera is active).
    VirtualCamera* ActiveVirtualCamera() const { return mLive.Get(); }
    // True while moving from the previous shot to the live one.
    bool IsBlending() const { return mBlending; }
    // How far the running blend is, 0..1 (1 when not blending).
    float BlendProgress() const;
    // The field of view the brain last wrote.
    float fieldOfView() const { return mOutput.fov; }

    // Raised when the live camera changes: (the new live camera or nullptr, the previous one or nullptr).
    Event<VirtualCamera*, VirtualCamera*> LiveCameraChanged;

    // Puts the camera at a pose at once, ending any blend: the next blend starts from there.
    void StartFrom(glm::vec3 position, glm::quat rotation, float fieldOfView);

    // Picks the live camera, moves the blend on by `dt` and writes the pose (the CameraSystem calls this).
    void UpdateRig(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fov = 60.0f;
    };
    static Pose PoseOf(const VirtualCamera& v);
    void Write(const Pose& p);

    float mDefaultBlend = 2.0f;
    Handle<VirtualCamera> mLive;
    bool mHasOutput = false;
    Pose mOutput;
    bool mBlending = false;
    Pose mBlendFrom;
    float mBlendElapsed = 0.0f;
    float mBlendDuration = 0.0f;
};

// The run's registry of virtual cameras and brains; updates the brains each frame.
class CameraSystem : public System {
public:
    // After tweens and animators.
    static constexpr int kOrder = 30;

    ~CameraSystem() override;
    // The run's system (made on first use; joins the running runtime, if any).
    static CameraSystem& Instance();
    // True when the run has made it.
    static bool Exists();
    // Registers the run's system with `runtime` (once; later calls return it).
    static CameraSystem& Install(Runtime& runtime);

    void OnLateUpdate() override;
    // Updates every brain by `dt` seconds (the frame loop passes the frame time).
    void Update(float dt);

    // The camera that should be live now: the one activated in the latest frame; within a
    // frame the higher priority, then the later activation. nullptr when none is active.
    VirtualCamera* PickLive() const;

    // Called by the components as they are enabled and disabled.
    void AddCamera(VirtualCamera& v);
    void RemoveCamera(VirtualCamera& v);
    void AddBrain(CameraBrain& b);
    void RemoveBrain(CameraBrain& b);
    uint64_t NextActivationOrder() { return ++mActivationCounter; }

private:
    std::vector<VirtualCamera*> mCameras;
    std::vector<CameraBrain*> mBrains;
    uint64_t mActivationCounter = 0;
    Runtime* mRuntime = nullptr;
};

}  // namespace engine
