// Shared set-up for the render tests: a headless run that draws off-screen (skipped when the
// machine has no GL), plus small scene-building helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Core.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"

namespace rendertest {

// A run without GL: scene objects, cameras and renderers, but nothing is drawn.
struct CpuRun {
    engine::RunConfig cfg{.headless = true, .render = false};
    engine::Runtime rt{cfg, engine::CreatePlatform(cfg)};
};

class GlRender : public ::testing::Test {
protected:
    // Size of the game view; fixtures that want a bigger picture override it.
    virtual glm::ivec2 ViewSize() const { return {90, 160}; }
    void SetUp() override {
        glm::ivec2 size = ViewSize();
        cfg = engine::RunConfig{.headless = true, .width = size.x, .height = size.y, .render = true};
        rt = std::make_unique<engine::Runtime>(cfg, engine::CreatePlatform(cfg));
        if (!rt->platform().HasGraphics()) GTEST_SKIP() << "no GL on this machine";
        renderer = engine::Renderer::Install(*rt);
        engine::Log::StartCapture();
    }
    void TearDown() override { rt.reset(); }

    // A camera at `pos` looking along +z (or at `target`), clearing to `bg`.
    engine::Camera& MakeCamera(glm::vec3 pos = {0, 0, -5}, glm::vec4 bg = {0, 0, 0, 1}) {
        auto& go = engine::CreateGameObject("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition(pos);
        auto& cam = go.AddComponent<engine::Camera>();
        cam.backgroundColor = bg;
        return cam;
    }
    engine::MeshRenderer& MakeObject(const char* name, engine::Mesh mesh, std::shared_ptr<engine::Material> mat,
                                     glm::vec3 pos = {0, 0, 0}) {
        auto& go = engine::CreateGameObject(name);
        go.transform().SetPosition(pos);
        return go.AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), std::move(mat));
    }
    static std::shared_ptr<engine::Material> Unlit(glm::vec4 c, const char* shader = "Unlit") {
        auto m = std::make_shared<engine::Material>(shader);
        m->SetColor("_Color", c);
        return m;
    }
    engine::Bitmap Frame() {
        rt->Step();
        return renderer->gameView().ReadPixels();
    }
    // Where pictures go when NAILSALON_RENDER_OUT names a folder (for looking at them).
    static std::filesystem::path OutPath(const char* file) {
        const char* dir = std::getenv("NAILSALON_RENDER_OUT");
        return dir ? std::filesystem::path(dir) / file : std::filesystem::path();
    }

    engine::RunConfig cfg;
    std::unique_ptr<engine::Runtime> rt;
    engine::Renderer* renderer = nullptr;
};

// Perceived brightness of a pixel (Rec. 709 weights), for comparing lit and shaded spots.
inline float Luma(glm::u8vec4 p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; }

}  // namespace rendertest
