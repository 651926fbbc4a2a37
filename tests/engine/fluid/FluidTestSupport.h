// Shared pieces of the fluid tests: a backend that records every call Fluid makes (and keeps a
// ledger of live buffers that outlives it), a platform with a chosen screen size, and pictures
// to start from.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/fluid/Fluid.h"

namespace fluidtest {

// One call to the backend, as text ("dispatch Advect 32x57x1") plus the value it carried.
struct Call {
    std::string text;
    glm::vec4 value{0.0f};
};

// What a recording backend saw; shared so that a test can look after the backend is gone.
struct Ledger {
    std::vector<Call> calls;
    std::set<engine::FluidBuffer> live;
    int loads = 0, stores = 0;
    // The calls' texts only.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.text);
        return out;
    }
    // The last value carried by a call with this text.
    glm::vec4 Last(const std::string& text) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->text == text) return it->value;
        ADD_FAILURE() << "no call " << text;
        return glm::vec4(NAN);
    }
};

class RecordingBackend final : public engine::FluidBackend {
public:
    explicit RecordingBackend(std::shared_ptr<Ledger> ledger) : mLedger(std::move(ledger)) {}
    const char* Name() const override { return "recording"; }
    bool CreateBuffer(engine::FluidBuffer b, int size, engine::FluidFormat f) override {
        mLedger->live.insert(b);
        Add("create " + Buf(b) + " " + std::to_string(size) + " " + engine::FluidFormatName(f));
        return true;
    }
    void ReleaseBuffer(engine::FluidBuffer b) override {
        mLedger->live.erase(b);
        Add("release " + Buf(b));
    }
    bool HasBuffer(engine::FluidBuffer b) const override { return mLedger->live.count(b) != 0; }
    void CopyBuffer(engine::FluidBuffer s, engine::FluidBuffer d) override { Add("copy " + Buf(s) + " " + Buf(d)); }
    void SetFloat(std::string_view n, float v) override { Add("float " + std::string(n), glm::vec4(v, 0, 0, 0)); }
    void SetVector(std::string_view n, glm::vec4 v) override { Add("vector " + std::string(n), v); }
    void SetBuffer(engine::FluidKernel k, std::string_view n, engine::FluidBuffer b) override {
        Add("buffer " + std::string(engine::FluidKernelName(k)) + " " + std::string(n) + " " + Buf(b));
    }
    void Dispatch(engine::FluidKernel k, int x, int y, int z) override {
        Add("dispatch " + std::string(engine::FluidKernelName(k)) + " " + std::to_string(x) + "x" + std::to_string(y) +
            "x" + std::to_string(z));
    }
    void SetColorFloat(std::string_view n, float v) override {
        Add("color float " + std::string(n), glm::vec4(v, 0, 0, 0));
    }
    void SetColorVector(std::string_view n, glm::vec4 v) override { Add("color vector " + std::string(n), v); }
    void SetColorBuffer(std::string_view n, engine::FluidBuffer b) override {
        Add("color buffer " + std::string(n) + " " + Buf(b));
    }
    void DrawColors(engine::FluidBuffer s, engine::FluidBuffer d) override { Add("draw " + Buf(s) + " " + Buf(d)); }
    void LoadSurface(engine::FluidSurface&, engine::FluidBuffer d) override {
        ++mLedger->loads;
        Add("load surface " + Buf(d));
    }
    void StoreSurface(engine::FluidBuffer s, engine::FluidSurface&) override {
        ++mLedger->stores;
        Add("store surface " + Buf(s));
    }

private:
    static std::string Buf(engine::FluidBuffer b) { return engine::FluidBufferName(b); }
    void Add(std::string text, glm::vec4 v = glm::vec4(0.0f)) { mLedger->calls.push_back({std::move(text), v}); }
    std::shared_ptr<Ledger> mLedger;
};

// A platform without GL whose screen has the size asked for (portrait or not).
class SizedPlatform final : public engine::Platform {
public:
    SizedPlatform(int w, int h) : mW(w), mH(h) {}
    void Poll(engine::PlatformEvents&) override {}
    bool HasGraphics() const override { return false; }
    glm::ivec2 DrawableSize() const override { return {mW, mH}; }
    engine::ViewRect View() const override { return {0, 0, mW, mH}; }
    double Seconds() const override { return 0.0; }
    bool Headless() const override { return true; }

private:
    int mW, mH;
};

inline std::unique_ptr<engine::Runtime> CpuRuntime(int w = 540, int h = 960) {
    engine::RunConfig cfg{.headless = true, .render = false};
    return std::make_unique<engine::Runtime>(cfg, std::make_unique<SizedPlatform>(w, h));
}

// Concentric rings of four colours, as pouring leaves the dish (clear water outside).
inline std::vector<uint8_t> RingPicture(int n) {
    static const glm::u8vec4 kRings[] = {{240, 120, 170, 255}, {255, 250, 245, 255}, {120, 170, 240, 255},
                                         {250, 210, 120, 255}};
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float fx = (x + 0.5f) / n - 0.5f, fy = (y + 0.5f) / n - 0.5f;
            float r = std::sqrt(fx * fx + fy * fy);
            glm::u8vec4 c = r > 0.45f ? glm::u8vec4(200, 225, 235, 60) : kRings[static_cast<int>(r * 24.0f) % 4];
            for (int k = 0; k < 4; ++k) px[(static_cast<size_t>(y) * n + x) * 4 + k] = c[k];
        }
    return px;
}

// The needle's path of the scripted stir at frame f: two loops of a circle, then a figure of eight.
inline glm::vec2 StirPath(int f) {
    float t = static_cast<float>(f) / 60.0f;
    if (t < 1.0f) return 0.25f * glm::vec2(std::cos(t * 6.2832f), std::sin(t * 6.2832f));
    return glm::vec2(0.3f * std::sin(t * 3.1416f), 0.15f * std::sin(t * 6.2832f));
}

}  // namespace fluidtest
