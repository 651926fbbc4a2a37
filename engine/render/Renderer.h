// The 3D renderer: a System at OnRender order 100 that draws every enabled camera, lowest depth
// first, into its target texture or the game view (clear, opaque front to back, transparent and
// particles back to front; layers by cullingMask; active, enabled, visible renderers only), and
// a present step at order 900 that blits the game view into the window. Install once per run:
//     engine::Renderer::Install(runtime);
// It also sets runtime.captureFrame so screenshots write the game view.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/GameView.h"

namespace engine {

class Camera;
class Material;
class MeshRenderer;
class ParticleSystem;
namespace detail {
struct FrameUniforms;
}

// One thing to draw for one camera: a submesh of a renderer, or a particle system.
struct DrawItem {
    MeshRenderer* renderer = nullptr;
    ParticleSystem* particles = nullptr;
    Material* material = nullptr;
    int submesh = 0;
    int queue = 2000;
    int sortingOrder = 0;
    float distance = 0.0f;  // from the camera along its view direction
};

// Everything the camera would draw this frame (culling by layer, activity, visibility, frustum).
std::vector<DrawItem> CollectDrawItems(const Camera& camera);
// Puts items in drawing order: by queue; opaque front to back (then by material to save state
// changes); transparent (queue > 2500) by sortingOrder, then back to front.
void SortDrawItems(std::vector<DrawItem>& items);

class Renderer final : public System {
public:
    // Makes this run's renderer (once; later calls return the same one). Works without GL: it then
    // simply never draws.
    static Renderer* Install(Runtime& runtime);
    // The renderer of the running run, or nullptr.
    static Renderer* Current();

    Renderer();
    ~Renderer() override;

    // Largest size of the key light's shadow map in texels (GraphicsQuality::High).
    static constexpr int kShadowMapSize = 2048;
    // The shadow map's size for a quality and a view: at the default quality the power of two
    // that covers the view's longer side (1024 for 540 x 960), within 1024 .. kShadowMapSize;
    // 512 at Low.
    static int ShadowMapSizeFor(GraphicsQuality quality, int viewWidth, int viewHeight);
    // The size used for this run's view.
    int shadowMapSize() const;

    // What the last frame cost.
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int triangles = 0;
        int shadowDrawCalls = 0;
        int shadowTriangles = 0;
    };
    const FrameStats& stats() const { return mStats; }

    // The game view drawn into.
    GameView& gameView() { return mGameView; }
    // Draws every camera now (what OnRender does), without presenting.
    void RenderFrame();
    // Draws one camera into its target (or the bound game view).
    void RenderCamera(Camera& camera);
    // Draws the cameras that draw into the game view (lowest depth first) into an offscreen
    // picture `scale` times the game view's size instead, and reads it back (bottom row first):
    // the 3D scene as the player sees it, without the interface drawn over it. Empty without GL.
    Bitmap RenderSceneBitmap(int scale = 1);

    void OnRender() override;

private:
    class PresentStep;
    friend class PresentStep;
    struct Gpu;
    void Present();
    void RenderShadows(Camera& camera, const std::vector<DrawItem>& items, detail::FrameUniforms& frame);
    GameView mGameView;
    std::unique_ptr<PresentStep> mPresent;
    std::unique_ptr<Gpu> mGpu;
    FrameStats mStats;
    Runtime* mRuntime = nullptr;
};

}  // namespace engine
