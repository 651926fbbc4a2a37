// The interface system of one run: each frame it lays out every canvas, takes the pointer
// (OnEarlyUpdate, before the game's Update) to drive buttons and scroll views and to answer
// Ui::IsPointerOverUi(), and draws the canvases at render order 200 into the framebuffer bound
// then (the game view), viewport (0, 0, Screen::Width(), Screen::Height()). Install once per run
// with UiSystem::Install(runtime); it goes (with its GL objects) when the run ends.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Button;
class GameObject;
class ScrollRect;
struct UiFrame;
class UiRenderer;

class UiSystem : public System {
public:
    // Render order of the interface among the engine's systems.
    static constexpr int kOrder = 200;

    // Creates the run's interface system and registers it with `runtime` (once; later calls return it).
    static UiSystem& Install(Runtime& runtime);
    // The run's interface system, or nullptr when none was installed.
    static UiSystem* Current();

    UiSystem();
    ~UiSystem() override;

    void OnEarlyUpdate() override;
    void OnLateUpdate() override;
    void OnRender() override;

    // True when the pointer was over an interface element that takes touches this frame.
    bool pointerOverUi() const { return mPointerOverUi; }
    // How far (game-view pixels) the pointer may travel between press and release for a click.
    float dragThreshold() const;
    // The object the topmost touch-taking graphic at a game-view point belongs to, or nullptr.
    GameObject* Raycast(glm::vec2 screenPoint);
    // Lays out every canvas now.
    void UpdateLayout();
    // The triangles of the last frame drawn (or built with BuildMesh).
    const UiMesh& mesh() const { return mMesh; }
    // Builds the frame's triangles without drawing (for tools and tests without GL).
    const UiMesh& BuildMesh();
    // Draw calls of the last frame drawn.
    int drawCalls() const { return mDrawCalls; }

private:
    void HandlePointer();

    Runtime* mRuntime = nullptr;
    std::unique_ptr<UiFrame> mFrame;
    std::unique_ptr<UiRenderer> mRenderer;
    UiMesh mMesh;
    uint64_t mBuiltFrame = ~0ull;
    // The layout made in the late update, and the scene's change count and screen it was made for.
    struct LateLayout {
        bool valid = false;
        uint64_t changes = 0;
        int width = 0, height = 0;
    } mLateLayout;
    bool mPointerOverUi = false;
    int mDrawCalls = 0;

    struct Press {
        bool active = false;
        glm::vec2 start{0.0f};
        bool eligible = true;  // still a click candidate (has not travelled far)
        Handle<Button> button;
        std::vector<Handle<ScrollRect>> scrolls;  // scroll views above the pressed element, nearest first
        Handle<ScrollRect> dragging;
    } mPress;
};

namespace Ui {
// True when the pointer is over an interface element that blocks touches (the game's touch
// tools ignore such touches). False when no interface system runs.
bool IsPointerOverUi();
// The object of the topmost touch-taking graphic at a game-view point, or nullptr.
GameObject* RaycastTop(glm::vec2 screenPoint);
// Lays out every canvas now (tests and tools; the system does it every frame).
void UpdateLayout();
}  // namespace Ui

}  // namespace engine
