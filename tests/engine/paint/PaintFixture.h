// Shared set-up for the paint tests, run once per backend: a headless run that draws off-screen
// (the GPU case is skipped when the machine has no GL; the CPU case then runs without drawing), a
// camera looking along +z at a paintable quad, and texel helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Core.h"
#include "engine/paint/Paint.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"

namespace engine {
// How test names and failures show a backend.
inline void PrintTo(PaintBackend b, std::ostream* os) {
    *os << (b == PaintBackend::Gpu ? "Gpu" : b == PaintBackend::Cpu ? "Cpu" : "Auto");
}
}  // namespace engine

namespace painttest {

// A straight-alpha colour of a read-back texel (0..1; texels are stored premultiplied).
inline glm::vec4 Texel(const engine::Bitmap& img, glm::vec2 uv) {
    glm::u8vec4 p = img.Pixel(static_cast<int>(uv.x * img.width), static_cast<int>(uv.y * img.height));
    return glm::vec4(p) / 255.0f;
}

// Test names for the backends.
inline std::string BackendName(const ::testing::TestParamInfo<engine::PaintBackend>& info) {
    return info.param == engine::PaintBackend::Gpu ? "Gpu" : "Cpu";
}

class Painting : public ::testing::TestWithParam<engine::PaintBackend> {
protected:
    void SetUp() override {
        cfg = engine::RunConfig{.headless = true, .width = 180, .height = 320, .render = true};
        rt = std::make_unique<engine::Runtime>(cfg, engine::CreatePlatform(cfg));
        if (!rt->platform().HasGraphics()) {
            if (GetParam() == engine::PaintBackend::Gpu) GTEST_SKIP() << "no GL on this machine";
            rt.reset();
            cfg.render = false;
            rt = std::make_unique<engine::Runtime>(cfg, engine::CreatePlatform(cfg));
        } else {
            engine::Renderer::Install(*rt);
        }
        engine::Log::StartCapture();
        auto& camGo = engine::CreateGameObject("Main Camera");
        camGo.tag = "MainCamera";
        camGo.transform().SetPosition({0, 0, -3});
        camera = &camGo.AddComponent<engine::Camera>();
    }
    void TearDown() override { rt.reset(); }

    // A paintable object with one texture of `size` texels starting from `start` (Unlit material).
    engine::PaintableTexture& MakePaintable(engine::Mesh mesh, int size = 64, glm::vec4 start = glm::vec4(1.0f),
                                            glm::vec3 pos = {0, 0, 0}) {
        auto& go = engine::CreateGameObject("Paintable");
        go.transform().SetPosition(pos);
        auto mat = std::make_shared<engine::Material>("Unlit");
        go.AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), mat);
        go.AddComponent<engine::Paintable>();
        auto& tex = go.AddComponent<engine::PaintableTexture>();
        tex.backend = GetParam();
        tex.SetSize(size, size);
        tex.color = start;
        return tex;
    }
    // A 1 x 1 quad facing the camera.
    engine::PaintableTexture& MakeQuad(int size = 64, glm::vec4 start = glm::vec4(1.0f)) {
        return MakePaintable(engine::ProceduralMesh::Quad(), size, start);
    }
    // A tool object with a hitter and a sphere painter.
    template <class HitterT = engine::HitScreen, class PainterT = engine::PaintSphere>
    std::pair<HitterT*, PainterT*> MakeTool(glm::vec4 color, float radius, float hardness = 1000.0f) {
        auto& go = engine::CreateGameObject("Tool");
        auto& hitter = go.AddComponent<HitterT>();
        auto& painter = go.AddComponent<PainterT>();
        painter.color = color;
        painter.radius = radius;
        painter.hardness = hardness;
        return {&hitter, &painter};
    }
    // The game-view pixel where a world point is seen.
    glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
    void Press(glm::vec2 p) { rt->QueuePointer({engine::PointerEvent::Kind::Press, p}); }
    void Move(glm::vec2 p) { rt->QueuePointer({engine::PointerEvent::Kind::Move, p}); }
    void Release(glm::vec2 p) { rt->QueuePointer({engine::PointerEvent::Kind::Release, p}); }

    // True when frames are drawn (the run has GL).
    bool drawing() const { return cfg.render; }

    engine::RunConfig cfg;
    std::unique_ptr<engine::Runtime> rt;
    engine::Camera* camera = nullptr;
};

}  // namespace painttest

// Runs a suite of TEST_P cases once on the GPU and once on the CPU.
#define PAINT_ON_BOTH_BACKENDS(Suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(engine::PaintBackend::Gpu, engine::PaintBackend::Cpu), \
                             painttest::BackendName)
