// Shared by the services tests: a headless run without drawing whose platform reports the
// languages a test asks for, and a few helpers to step it and to make temporary folders.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace servicestest {

class LanguagePlatform final : public engine::Platform {
public:
    explicit LanguagePlatform(std::vector<std::string> languages) : mLanguages(std::move(languages)) {}
    void Poll(engine::PlatformEvents&) override {}
    bool HasGraphics() const override { return false; }
    glm::ivec2 DrawableSize() const override { return {540, 960}; }
    engine::ViewRect View() const override { return {}; }
    double Seconds() const override { return 0.0; }
    bool Headless() const override { return true; }
    std::vector<std::string> PreferredLanguages() const override { return mLanguages; }

private:
    std::vector<std::string> mLanguages;
};

inline std::unique_ptr<engine::Runtime> MakeRuntime(engine::RunConfig cfg = {}, std::vector<std::string> languages = {"en-GB"}) {
    cfg.headless = true;
    cfg.render = false;
    return std::make_unique<engine::Runtime>(std::move(cfg), std::make_unique<LanguagePlatform>(std::move(languages)));
}

inline void StepSeconds(engine::Runtime& rt, double seconds) {
    int frames = static_cast<int>(seconds / rt.config().frameTime + 0.5);
    for (int i = 0; i < frames; ++i) rt.Step();
}

// A fresh, empty folder under the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        mPath = std::filesystem::temp_directory_path() /
                ("nailsalon-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    const std::filesystem::path& path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

}  // namespace servicestest
