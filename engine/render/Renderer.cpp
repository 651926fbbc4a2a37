// The renderer: draw lists per camera, sorting, the draw loop, and the present step.
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawState.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/Texture.h"

namespace engine {

namespace detail {
// Refreshes a particle system's quads for this frame (Particles.cpp).
bool UploadParticles(ParticleSystem& ps, const glm::vec3& cameraPos, uint64_t frame);
}

namespace {

Renderer* gRenderer = nullptr;

// Frustum planes (normal pointing inside, w the offset) from a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool Outside(const glm::vec3& c, float r) const {
        for (auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

bool InMask(int cullingMask, int layer) {
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

}  // namespace

std::vector<DrawItem> CollectDrawItems(const Camera& camera) {
    std::vector<DrawItem> items;
    const Transform& ct = camera.transform();
    const glm::vec3 camPos = ct.position();
    const glm::vec3 camFwd = ct.forward();
    Frustum frustum(camera.ViewProjectionMatrix());
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->visible || !r->mesh || r->materials.empty() || !r->isActiveAndEnabled()) continue;
        const GameObject& go = r->gameObject();
        if (!InMask(camera.cullingMask, go.layer)) continue;
        const Mesh& mesh = *r->mesh;
        if (mesh.vertices.empty()) continue;
        Bounds wb = r->worldBounds();
        const bool hasBounds = mesh.bounds.extents != glm::vec3(0.0f);
        if (hasBounds && !r->hasBlendedShape() && frustum.Outside(wb.center, glm::length(wb.extents))) continue;
        glm::vec3 centre = hasBounds ? wb.center : r->transform().position();
        float dist = glm::dot(centre - camPos, camFwd);
        for (int i = 0; i < mesh.subMeshCount(); ++i) {
            int slot = std::min<int>(i, static_cast<int>(r->materials.size()) - 1);
            Material* m = r->materials[slot].get();
            if (!m || mesh.submeshes[i].empty()) continue;
            items.push_back({r, nullptr, m, i, m->queue(), r->sortingOrder, dist});
        }
    }
    for (ParticleSystem* ps : ParticleSystem::all()) {
        if (ps->particleCount() == 0 || !ps->isActiveAndEnabled()) continue;
        if (!InMask(camera.cullingMask, ps->gameObject().layer)) continue;
        float dist = glm::dot(ps->transform().position() - camPos, camFwd);
        items.push_back({nullptr, ps, nullptr, 0, RenderQueue::Transparent, 0, dist});
    }
    return items;
}

void SortDrawItems(std::vector<DrawItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue > 2500) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.distance > b.distance;  // far first
        }
        if (a.distance != b.distance) return a.distance < b.distance;  // near first
        return a.material < b.material;
    });
}

class Renderer::PresentStep final : public System {
public:
    explicit PresentStep(Renderer& r) : mRenderer(r) {}
    void OnRender() override { mRenderer.Present(); }

private:
    Renderer& mRenderer;
};

// Per-run GPU helpers of the renderer.
struct Renderer::Gpu {
    Material particlesAlpha{"Particles/Alpha"};
    Material particlesAdditive{"Particles/Additive"};
};

Renderer* Renderer::Install(Runtime& runtime) {
    if (gRenderer && gRenderer->mRuntime == &runtime) return gRenderer;
    Renderer& r = Single<Renderer>::Get();
    r.mRuntime = &runtime;
    runtime.AddSystem(&r, 100);
    runtime.AddSystem(r.mPresent.get(), 900);
    runtime.captureFrame = [](const std::filesystem::path& file) {
        GameView* gv = GameView::Current();
        if (!gv) {
            Log::Write("Renderer: no game view; " + file.string() + " not written");
            return false;
        }
        return gv->CapturePng(file);
    };
    return &r;
}

Renderer* Renderer::Current() {
    if (!gRenderer || Runtime::Current() != gRenderer->mRuntime) return nullptr;
    return gRenderer;
}

Renderer::Renderer() : mPresent(std::make_unique<PresentStep>(*this)), mGpu(std::make_unique<Gpu>()) {
    // Start tracking the GL context before this renderer exists, so the renderer goes first.
    gl::Current();
    gRenderer = this;
}

Renderer::~Renderer() {
    if (mRuntime) {
        mRuntime->RemoveSystem(this);
        mRuntime->RemoveSystem(mPresent.get());
        mRuntime->captureFrame = nullptr;
    }
    if (gRenderer == this) gRenderer = nullptr;
}

void Renderer::OnRender() { RenderFrame(); }

void Renderer::RenderFrame() {
    mStats = {};
    if (!gl::Current()) return;
    if (!mGameView.Bind()) return;

    std::vector<Camera*> cams(Camera::allCameras().begin(), Camera::allCameras().end());
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bool viewCleared = false;
    for (Camera* c : cams) {
        if (!c->isActiveAndEnabled()) continue;
        if (!c->targetTexture && !viewCleared) viewCleared = c->clearFlags == CameraClear::SolidColor;
        if (!c->targetTexture && !viewCleared && c->clearFlags != CameraClear::SolidColor) {
            // The first camera into the game view keeps what was there; start from black, not last frame.
            mGameView.Bind();
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            viewCleared = true;
        }
        RenderCamera(*c);
    }
    mGameView.Bind();
    if (!viewCleared) {
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Leave plain state for the interface drawing next into the bound game view.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    Graphics::CheckErrors("Renderer");
}

void Renderer::RenderCamera(Camera& camera) {
    ++mStats.cameras;
    if (camera.targetTexture) {
        if (!camera.targetTexture->Bind()) return;
    } else if (!mGameView.Bind()) {
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClear::SolidColor: {
            glm::vec4 c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        }
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }

    const glm::mat4 view = camera.ViewMatrix();
    const glm::mat4 proj = camera.ProjectionMatrix();
    const glm::vec3 camPos = camera.transform().position();
    const detail::FrameUniforms frame = detail::MakeFrameUniforms(view, proj, camPos);

    std::vector<DrawItem> items = CollectDrawItems(camera);
    SortDrawItems(items);

    const ShaderProgram* lastProgram = nullptr;
    const Material* lastMaterial = nullptr;
    std::vector<const ShaderProgram*> framed;  // programs that got this camera's uniforms
    const uint64_t frameNo = Time::FrameCount();

    for (const DrawItem& it : items) {
        if (it.particles) {
            ParticleSystem& ps = *it.particles;
            if (!detail::UploadParticles(ps, camPos, frameNo)) continue;
            Material& m = ps.settings.blend == ParticleBlend::Additive ? mGpu->particlesAdditive : mGpu->particlesAlpha;
            const ShaderSource* src = Shaders::Find(m.shader());
            ShaderProgram* prog = detail::ProgramFor(m);
            if (!src || !prog) continue;
            prog->Use();
            if (std::find(framed.begin(), framed.end(), prog) == framed.end()) {
                detail::SetFrameUniforms(*prog, frame);
                framed.push_back(prog);
            }
            detail::ApplyMaterial(*prog, m);
            prog->SetFloat("_Shape", static_cast<float>(static_cast<int>(ps.settings.shape)));
            detail::ApplyState(*src, false);
            if (ps.gpu().Draw(0)) {
                ++mStats.drawCalls;
                mStats.triangles += ps.particleCount() * 2;
            }
            lastProgram = prog;
            lastMaterial = nullptr;
            continue;
        }
        MeshRenderer& r = *it.renderer;
        const Material& m = *it.material;
        const ShaderSource* src = Shaders::Find(m.shader());
        ShaderProgram* prog = src ? detail::ProgramFor(m) : nullptr;
        if (!prog) continue;
        detail::GpuMesh* gpu = r.blendedGpu();
        if (!gpu) continue;
        if (prog != lastProgram) {
            prog->Use();
            if (std::find(framed.begin(), framed.end(), prog) == framed.end()) {
                detail::SetFrameUniforms(*prog, frame);
                framed.push_back(prog);
            }
            lastMaterial = nullptr;
        }
        if (&m != lastMaterial) detail::ApplyMaterial(*prog, m);
        const glm::mat4& model = r.transform().localToWorldMatrix();
        const glm::mat3 m3(model);
        const float det = glm::determinant(m3);
        prog->SetMat4("uModel", model);
        prog->SetMat3("uNormalMatrix", std::abs(det) > 1e-20f ? glm::transpose(glm::inverse(m3)) : m3);
        detail::ApplyState(*src, det < 0.0f);
        if (gpu->Draw(it.submesh)) {
            ++mStats.drawCalls;
            mStats.triangles += gpu->counts[it.submesh] / 3;
        }
        lastProgram = prog;
        lastMaterial = &m;
    }
    glBindVertexArray(0);
}

void Renderer::Present() {
    if (!mRuntime || !gl::Current()) return;
    mGameView.Present(mRuntime->platform().View(), mRuntime->platform().DrawableSize());
}

}  // namespace engine
