// Off-screen drawing for the interface render tests: a headless run with GL, a system that clears
// the game view before the interface draws (the 3D renderer does that in the game), and pixel
// read-back. Tests skip when the machine gives no GL context.
#pragma once

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UiTestUtil.h"

namespace uitest {

struct ClearSystem : engine::System {
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    void OnRender() override {
        glViewport(0, 0, engine::Screen::Width(), engine::Screen::Height());
        glClearColor(color.r, color.g, color.b, color.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows bottom to top, as GL reads them
    glm::ivec4 At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // Pixels in [x0,x1) x [y0,y1) that differ from `bg` by more than `tol` in any colour channel.
    int CountDiffering(int x0, int y0, int x1, int y1, glm::ivec3 bg, int tol = 8) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                glm::ivec4 p = At(x, y);
                if (std::abs(p.r - bg.r) > tol || std::abs(p.g - bg.g) > tol || std::abs(p.b - bg.b) > tol) ++n;
            }
        return n;
    }
    bool WritePng(const std::filesystem::path& file) const {
        std::vector<uint8_t> flipped(rgba.size());
        size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y)
            std::copy_n(&rgba[static_cast<size_t>(height - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
        return stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
    }
};

struct RenderRun : Run {
    ClearSystem clear;
    RenderRun() : Run(true) { rt.AddSystem(&clear, 50); }
    ~RenderRun() { rt.RemoveSystem(&clear); }
    bool HasGl() { return rt.platform().HasGraphics(); }
    // Draws one frame and reads the game view back.
    Pixels Draw() {
        rt.Step();
        Pixels p;
        p.width = engine::Screen::Width();
        p.height = engine::Screen::Height();
        p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        return p;
    }
};

#define UITEST_REQUIRE_GL(run)                                                     \
    do {                                                                           \
        if (!(run).HasGl()) GTEST_SKIP() << "no GL context on this machine";      \
    } while (0)

}  // namespace uitest
