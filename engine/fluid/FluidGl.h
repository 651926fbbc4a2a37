// The GL 4.3 compute backend of the fluid kernels: the six kernels as compute programs (one per
// kernel, built from one source), half-float image buffers, copies by glCopyImageSubData and the
// colour pass as a full-surface draw through the colour material. Needs a current GL 4.3 context
// for its whole life; Create() answers nullptr (and logs why) where there is none.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/fluid/FluidBackend.h"

namespace engine {

class Material;
class RenderTexture;
class ShaderProgram;

class GlFluidBackend final : public FluidBackend {
public:
    // The backend, or nullptr when the context has no compute or a kernel does not compile.
    static std::unique_ptr<GlFluidBackend> Create();
    ~GlFluidBackend() override;

    const char* Name() const override { return "gpu"; }

    bool CreateBuffer(FluidBuffer b, int size, FluidFormat format) override;
    void ReleaseBuffer(FluidBuffer b) override;
    bool HasBuffer(FluidBuffer b) const override;
    void CopyBuffer(FluidBuffer src, FluidBuffer dst) override;

    void SetFloat(std::string_view name, float v) override;
    void SetVector(std::string_view name, glm::vec4 v) override;
    void SetBuffer(FluidKernel k, std::string_view name, FluidBuffer b) override;
    void Dispatch(FluidKernel k, int groupsX, int groupsY, int groupsZ) override;

    void SetColorFloat(std::string_view name, float v) override;
    void SetColorVector(std::string_view name, glm::vec4 v) override;
    void SetColorBuffer(std::string_view name, FluidBuffer b) override;
    void DrawColors(FluidBuffer src, FluidBuffer dst) override;

    void LoadSurface(FluidSurface& surface, FluidBuffer dst) override;
    void StoreSurface(FluidBuffer src, FluidSurface& surface) override;

    // The render texture of a buffer (nullptr when not made), for tests and read-back.
    RenderTexture* Texture(FluidBuffer b) const;

private:
    GlFluidBackend();
    struct Param {
        std::string name;
        glm::vec4 value{0.0f};
        bool vector = false;
    };
    struct Binding {
        std::string name;
        FluidBuffer buffer;
    };
    std::array<std::unique_ptr<ShaderProgram>, kFluidKernelCount> mPrograms;
    std::array<std::shared_ptr<RenderTexture>, kFluidBufferCount> mBuffers;
    std::vector<Param> mParams;
    std::array<std::vector<Binding>, kFluidKernelCount> mBindings;
    std::unique_ptr<Material> mColorMaterial;
    int mBrokenLines = 0;
};

}  // namespace engine
