// The renderer: draw lists per camera, sorting, the draw loop, and the present step.
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawState.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Light.h"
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

// The constructor sets this and the destructor clears it, so Install and Current can look for a
// renderer without creating one through Single. It is a plain pointer and owns nothing.
Renderer* gRenderer = nullptr;

// Frustum planes (normal pointing inside, w the offset) from a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm stores columns, so the transpose makes t[i] row i of the matrix. A point is in view
        // when -w <= x <= w in clip space (likewise y and z), and row 3 plus or minus row i turns
        // each of those limits into a plane in world space.
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // Dividing by the normal's length turns the plane equation into a distance in world units;
        // without it Outside could not compare the result with a radius.
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    // A sphere is outside once it lies wholly behind one plane: at signed distance -3 a radius of
    // 2 is rejected and a radius of 4 kept. Near the frustum's corners a sphere can pass although
    // it is out of view, which costs a draw but loses nothing visible.
    bool Outside(const glm::vec3& c, float r) const {
        for (auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

// Mask 5 (binary 101) admits layers 0 and 2. The range check comes first because shifting by a
// negative count or by 32 and more is undefined; the unsigned cast keeps layer 31 from dragging
// the sign bit along.
bool InMask(int cullingMask, int layer) {
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

}  // namespace

// Builds one camera's draw list, unsorted, with one item per drawable submesh and one per particle
// system. Items hold raw pointers, so the list must not outlive the renderers, materials and
// particle systems it names.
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
        // Extents of exactly zero on all three axes count as "no bounds": such a mesh is never
        // culled and is sorted by its transform's position. A flat mesh with one zero extent still
        // has bounds.
        const bool hasBounds = mesh.bounds.extents != glm::vec3(0.0f);
        // The test uses a sphere around the box, radius 5 for extents (3, 4, 0). Meshes with a
        // blended shape skip it, since their moved vertices may reach beyond the stored bounds.
        if (hasBounds && !r->hasBlendedShape() && frustum.Outside(wb.center, glm::length(wb.extents))) continue;
        glm::vec3 centre = hasBounds ? wb.center : r->transform().position();
        // Depth along the camera's forward axis, not straight-line distance, so objects side by
        // side on a plane facing the camera tie; it is negative behind the camera.
        float dist = glm::dot(centre - camPos, camFwd);
        for (int i = 0; i < mesh.subMeshCount(); ++i) {
            // With fewer materials than submeshes the last one is repeated: three submeshes and
            // two materials use slots 0, 1, 1. The empty list was ruled out above, so the slot is
            // never -1.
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
        // A null renderer and material mark a particle item, and the loops that read the list rely
        // on that. The material is chosen at draw time from the system's blend mode.
        items.push_back({nullptr, ps, nullptr, 0, RenderQueue::Transparent, 0, dist});
    }
    return items;
}

// Up to queue 2500, near items go first so the depth test can reject what they hide; above it, far
// items go first so blending layers correctly. Distances 4 and 9 thus draw as 4, 9 in queue 2000
// but as 9, 4 in queue 3000 with equal sortingOrder. Full ties keep their collection order.
void SortDrawItems(std::vector<DrawItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue > 2500) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.distance > b.distance;  // far first
        }
        if (a.distance != b.distance) return a.distance < b.distance;  // near first
        // Submeshes of one renderer share a distance and are ordered here by material address,
        // which puts equal materials together so that RenderCamera can skip applying them again.
        // That order may differ between runs.
        return a.material < b.material;
    });
}

// A system of its own lets the copy to the window run at order 900 while the renderer draws at
// 100, leaving room for others to draw into the game view in between. The renderer owns this step,
// so the reference stays valid.
class Renderer::PresentStep final : public System {
public:
    explicit PresentStep(Renderer& r) : mRenderer(r) {}
    void OnRender() override { mRenderer.Present(); }

private:
    Renderer& mRenderer;
};

// Per-run GPU helpers of the renderer: particle materials and the key light's shadow map.
struct Renderer::Gpu {
        Material particlesAlpha{"Particles/Alpha"};
    Material particlesAdditive{"Particles/Additive"};
    Material shadowCaster{"Hidden/ShadowCaster"};
    unsigned shadowTex = 0, shadowFbo = 0;
    int shadowSize = 0;
    // The context that shadowTex and shadowFbo were made in. GL names mean nothing outside it, so
    // the code below asks whether it is alive before reusing or deleting them.
    uint64_t context = 0;
    // Remembers a failed attempt so that it is not repeated, and logged, every frame. It counts
    // only while the same context lives; a new context gets a new try.
    bool shadowFailed = false;

    ~Gpu() {
        // A dead context took its objects with it, and deleting the same numbers now could hit
        // unrelated objects of another context.
        if (!gl::Alive(context)) return;
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
    }
    // The shadow map's framebuffer, made on first use (false when it cannot be).
    bool EnsureShadowMap(int size) {
        uint64_t ctx = gl::Current();
        if (!ctx) return false;
        if (gl::Alive(context) && shadowFbo && shadowSize == size) return true;
        if (gl::Alive(context) && shadowFailed) return false;
        if (gl::Alive(context) && shadowFbo) {  // the view changed size: a map to match
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowTex);
            shadowFbo = shadowTex = 0;
        }
        context = ctx;
        shadowFailed = false;
        shadowSize = size;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the result of comparing a reference depth with the stored one instead
        // of the depth itself. Together with the linear filter this blends neighbouring
        // comparisons, which softens shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        // The framebuffer has depth and no colour, so drawing to and reading from colour buffers
        // is turned off; some GL versions call it incomplete otherwise.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Write("Renderer: no shadow map on this machine; drawing without shadows");
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowTex);
            shadowFbo = shadowTex = 0;
            shadowFailed = true;
            return false;
        }
        return true;
    }
};

namespace {

// The key light's view of what the camera sees: an orthographic box along the light holding
// the opaque receivers in the camera's view (up to the shadow distance), reaching back towards
// the light to every caster that can throw a shadow into it. False when nothing is in it.
struct ShadowFit {
    glm::mat4 view{1.0f}, proj{1.0f};
    float texelWorld = 0.0f;
    std::vector<MeshRenderer*> casters;
};

bool InMaskShadow(int mask, int layer) { return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u); }

// One opaque material is enough to make a renderer a caster; its transparent submeshes are left
// out later, in RenderShadows. Null slots are skipped.
bool HasOpaqueSlot(const MeshRenderer& r) {
    for (auto& m : r.materials)
        if (m && !m->isTransparent()) return true;
    return false;
}

// Once rotated, a box can have its extremes at different corners, so all eight are tried. The bits
// of k pick them: k = 5 (binary 101) is max x, min y, max z. The inverted start values make the
// first corner set both lo and hi.
void LightSpaceBox(const glm::mat4& lv, const Bounds& b, glm::vec3& lo, glm::vec3& hi) {
    glm::vec3 mn = b.min(), mx = b.max();
    lo = glm::vec3(1e30f);
    hi = glm::vec3(-1e30f);
    for (int k = 0; k < 8; ++k) {
        glm::vec3 c((k & 1) ? mx.x : mn.x, (k & 2) ? mx.y : mn.y, (k & 4) ? mx.z : mn.z);
        glm::vec3 l = glm::vec3(lv * glm::vec4(c, 1.0f));
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
}

// Fits the map to the overlap of what the camera sees and what receives shadows, then stretches it
// in depth towards the casters. On false the contents of `out` must not be used, as they may be
// partly filled.
bool FitShadow(const Camera& cam, const std::vector<DrawItem>& items, const glm::vec3& lightDir, int mapSize,
               ShadowFit& out) {
    glm::vec3 f = glm::normalize(lightDir);
    // lookAt needs an up vector that is not parallel to its direction, or its cross product
    // vanishes. A light within about 8 degrees of vertical therefore takes z as up.
    glm::vec3 up = std::abs(f.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // GL convention: looks down -z along the light, so larger z is nearer the light.
    out.view = glm::lookAt(glm::vec3(0.0f), f, up);

    // The camera's view up to the shadow distance, in light space.
    float n = std::max(cam.nearClipPlane, 1e-3f);
    // With near 0.3, far 1000 and a shadow distance of 40 the slice ends at 40. The 0.01 keeps it
    // from having no thickness when the shadow distance is below the near plane.
    float far = std::min(cam.farClipPlane, std::max(n + 0.01f, RenderSettings::Get().shadowDistance));
    glm::vec2 px = cam.pixelSize();
    glm::vec3 sliceLo(1e30f), sliceHi(-1e30f);
    for (float d : {n, far})
        for (float sx : {0.0f, px.x})
            for (float sy : {0.0f, px.y}) {
                glm::vec3 c = glm::vec3(out.view * glm::vec4(cam.ScreenToWorldPoint({sx, sy, d}), 1.0f));
                sliceLo = glm::min(sliceLo, c);
                sliceHi = glm::max(sliceHi, c);
            }
    // The receivers: opaque things the camera draws.
    glm::vec3 recvLo(1e30f), recvHi(-1e30f);
    bool any = false;
    for (const DrawItem& it : items) {
        // Particle items have no renderer, and queues above 2500 are transparent. The items were
        // culled for this camera already, so receivers out of view do not widen the box and waste
        // texels.
        if (!it.renderer || it.queue > 2500 || !it.renderer->receiveShadows) continue;
        glm::vec3 lo, hi;
        LightSpaceBox(out.view, it.renderer->worldBounds(), lo, hi);
        recvLo = glm::min(recvLo, lo);
        recvHi = glm::max(recvHi, hi);
        any = true;
    }
    if (!any) return false;
    // The smaller of the two boxes wins on each side: a view slice of -30..30 and receivers of
    // -5..12 give -5..12, so the map's texels go where shadows can be seen.
    glm::vec2 lo = glm::max(glm::vec2(sliceLo), glm::vec2(recvLo));
    glm::vec2 hi = glm::min(glm::vec2(sliceHi), glm::vec2(recvHi));
    if (hi.x <= lo.x || hi.y <= lo.y) return false;
    // Light-space z falls with distance from the light, so the sign is turned to get the far
    // distance glm::ortho expects. Receivers down to -40 and a slice down to -25 give 25.
    float zFar = -std::max(recvLo.z, sliceLo.z);  // the farthest receiver from the light
    float zTop = std::min(recvHi.z, sliceHi.z);

    // Casters anywhere (in view or not) whose shadow can fall into that box.
    out.casters.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->castShadows || !r->visible || !r->mesh || !r->isActiveAndEnabled()) continue;
        if (!InMaskShadow(cam.cullingMask, r->gameObject().layer) || !HasOpaqueSlot(*r)) continue;
        glm::vec3 clo, chi;
        LightSpaceBox(out.view, r->worldBounds(), clo, chi);
        // Drops casters that miss the box sideways or lie wholly beyond the farthest receiver.
        // Being nearer the light is no reason to drop one, since its shadow still falls into the
        // box.
        if (chi.x < lo.x || clo.x > hi.x || chi.y < lo.y || clo.y > hi.y || chi.z < -zFar) continue;
        // Raises the near end of the box to take in this caster, which the near plane would
        // otherwise clip away along with its shadow.
        zTop = std::max(zTop, chi.z);
        out.casters.push_back(r);
    }
    if (out.casters.empty()) return false;

    // Square texels, snapped to whole texels so shadows do not shimmer as the camera moves.
    float size = std::max(hi.x - lo.x, hi.y - lo.y) * 1.02f + 1e-4f;
    out.texelWorld = size / static_cast<float>(mapSize);
    // With texels 0.02 wide a centre of 1.037 becomes 1.02. The shift is less than one texel, and
    // the 2% added to the size covers it, about 5 texels on each side of a 512 map.
    glm::vec2 centre = glm::floor((lo + hi) * 0.5f / out.texelWorld) * out.texelWorld;
    float depth = std::max(zTop + zFar, 1e-3f);
    // The light's eye sits at the world origin, so the near distance may be negative, which an
    // orthographic projection allows. A zTop of 10 and a zFar of 25 give a depth of 35 and planes
    // at -10.7 and 25.7 with the padding.
    out.proj = glm::ortho(centre.x - size * 0.5f, centre.x + size * 0.5f, centre.y - size * 0.5f,
                          centre.y + size * 0.5f, -zTop - 0.02f * depth, zFar + 0.02f * depth);
    return true;
}

}  // namespace

Renderer* Renderer::Install(Runtime& runtime) {
    // Installing twice for the same run changes nothing, so the systems are not registered a
    // second time.
    if (gRenderer && gRenderer->mRuntime == &runtime) return gRenderer;
    Renderer& r = Single<Renderer>::Get();
    if (r.mRuntime && r.mRuntime != &runtime) {
        // Moving to another run: stop being called by the old one.
        r.mRuntime->RemoveSystem(&r);
        r.mRuntime->RemoveSystem(r.mPresent.get());
        r.mRuntime->captureFrame = nullptr;
    }
    r.mRuntime = &runtime;
    runtime.AddSystem(&r, 100);
    runtime.AddSystem(r.mPresent.get(), 900);
    // The lambda captures nothing and looks up the game view when called, so it holds no pointer
    // to this renderer that could go stale.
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

// Null also while another runtime is the current one, even though the renderer itself still
// exists.
Renderer* Renderer::Current() {
    if (!gRenderer || Runtime::Current() != gRenderer->mRuntime) return nullptr;
    return gRenderer;
}

Renderer::Renderer() : mPresent(std::make_unique<PresentStep>(*this)), mGpu(std::make_unique<Gpu>()) {
    // Start tracking the GL context before this renderer exists, so the renderer goes first.
    gl::Current();
    gRenderer = this;
}

// The runtime holds plain pointers to this renderer and its present step, so both are withdrawn
// before the members are destroyed. A runtime still set in mRuntime must be alive at this point.
Renderer::~Renderer() {
    if (mRuntime) {
        mRuntime->RemoveSystem(this);
        mRuntime->RemoveSystem(mPresent.get());
        mRuntime->captureFrame = nullptr;
    }
    if (gRenderer == this) gRenderer = nullptr;
}

void Renderer::OnRender() { RenderFrame(); }

// Draws the cameras that normally go to the game view into an off-screen target by lending them
// that target for one RenderCamera call. Returns an empty bitmap without a context, view or
// target. The draws are added to mStats, which the next RenderFrame resets.
Bitmap Renderer::RenderSceneBitmap(int scale) {
    if (!gl::Current() || !mGameView.Bind()) return {};
    // A scale of 0 becomes 1 and 9 becomes 4; at scale 2 a 1280 x 720 view gives a 2560 x 1440
    // picture.
    scale = std::clamp(scale, 1, 4);
    auto target = RenderTexture::Create({.width = mGameView.width() * scale, .height = mGameView.height() * scale, .depth = true});
    if (!target->Create()) {
        mGameView.Bind();
        return {};
    }
    target->Clear({0.0f, 0.0f, 0.0f, 1.0f});
    std::vector<Camera*> cams(Camera::allCameras().begin(), Camera::allCameras().end());
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cams) {
        if (!c->isActiveAndEnabled() || c->targetTexture) continue;
        c->targetTexture = target;
        RenderCamera(*c);
        // Null is the right value to restore, because cameras with a target of their own were
        // skipped above. Left set, the camera would go on drawing into the released texture
        // instead of the game view.
        c->targetTexture = nullptr;
    }
    // The pixels must be read before Release gives up the target.
    Bitmap picture = target->ReadPixels();
    target->Release();
    mGameView.Bind();
    return picture;
}

void Renderer::RenderFrame() {
    // Reset before the early returns, so a frame that cannot be drawn reports zeros and not the
    // last frame's counts.
    mStats = {};
    if (!gl::Current()) return;
    if (!mGameView.Bind()) return;

    // Sorts a copy by depth, lowest first, so later cameras draw over earlier ones; cameras of
    // equal depth keep their order in the list.
    std::vector<Camera*> cams(Camera::allCameras().begin(), Camera::allCameras().end());
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bool viewCleared = false;
    for (Camera* c : cams) {
        if (!c->isActiveAndEnabled()) continue;
        // A SolidColor camera clears the view itself in RenderCamera, so noting it here is enough.
        // If the first view camera is DepthOnly instead, the block below clears to black once, and
        // later cameras keep what is drawn.
        if (!c->targetTexture && !viewCleared) viewCleared = c->clearFlags == CameraClear::SolidColor;
        if (!c->targetTexture && !viewCleared && c->clearFlags != CameraClear::SolidColor) {
            // The first camera into the game view keeps what was there; start from black, not last frame.
            mGameView.Bind();
            // glClear obeys the depth mask; with writes left off by an earlier draw, the old depth
            // would survive and hide the new frame.
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            viewCleared = true;
        }
        RenderCamera(*c);
    }
    // The last camera may have drawn into a texture, so the game view is bound again for the clear
    // below and for whatever draws next.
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
#ifndef __EMSCRIPTEN__
    // In a browser this query waits for the GPU process to run the whole frame (most of a frame's
    // time on the page); the browser names GL errors in its console itself.
    Graphics::CheckErrors("Renderer");
#endif
}

void Renderer::RenderCamera(Camera& camera) {
    ++mStats.cameras;
    const glm::mat4 view = camera.ViewMatrix();
    const glm::mat4 proj = camera.ProjectionMatrix();
    const glm::vec3 camPos = camera.transform().position();
    detail::FrameUniforms frame = detail::MakeFrameUniforms(view, proj, camPos);

    std::vector<DrawItem> items = CollectDrawItems(camera);
    SortDrawItems(items);
    // Runs before the camera's target is bound, because it binds its own framebuffer and viewport.
    // It also fills in the shadow part of `frame`, which must be complete before the loop hands it
    // to the programs.
    RenderShadows(camera, items, frame);

    if (camera.targetTexture) {
        if (!camera.targetTexture->Bind()) return;
    } else if (!mGameView.Bind()) {
        return;
    }
    // The scissor box and the write masks also limit glClear, so they are reset before clearing.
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
    // The map keeps its own texture unit for the whole camera. Unit 0 is made active again so that
    // a later bind that names no unit does not replace it.
    if (mGpu->shadowTex) {
        glActiveTexture(GL_TEXTURE0 + detail::kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, mGpu->shadowTex);
        glActiveTexture(GL_TEXTURE0);
    }

    const ShaderProgram* lastProgram = nullptr;
    const Material* lastMaterial = nullptr;
    // Uniform values stay in a program when another is used, so the camera's values are set once
    // per program and camera. The list starts empty for each camera because the values differ.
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
            // The two particle materials are shared by all systems, so the shape is set per
            // system, after the material's own values.
            prog->SetFloat("_Shape", static_cast<float>(static_cast<int>(ps.settings.shape)));
            detail::ApplyState(*src, false);
            if (ps.gpu().Draw(0)) {
                ++mStats.drawCalls;
                mStats.triangles += ps.particleCount() * 2;
            }
            lastProgram = prog;
            // The particle material may have overwritten values in this program, so the next mesh
            // must apply its material in full.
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
            // Material values live in the program's uniforms, so after a switch the material has
            // to be applied again.
            lastMaterial = nullptr;
        }
        if (&m != lastMaterial) detail::ApplyMaterial(*prog, m);
        const glm::mat4& model = r.transform().localToWorldMatrix();
        const glm::mat3 m3(model);
        // A negative determinant means the transform mirrors the mesh, as a scale of (-1, 1, 1)
        // does. That reverses the triangles' winding, so ApplyState is told about it.
        const float det = glm::determinant(m3);
        prog->SetMat4("uModel", model);
        // The inverse transpose keeps normals at right angles to surfaces under uneven scale: a
        // scale of (2, 1, 1) multiplies a normal's x by 0.5. A scale of zero on some axis has no
        // inverse, so the plain matrix stands in.
        prog->SetMat3("uNormalMatrix", std::abs(det) > 1e-20f ? glm::transpose(glm::inverse(m3)) : m3);
        // Set for every mesh drawn, since the value stays in the program and would otherwise carry
        // over from a renderer with the other receiveShadows setting.
        prog->SetFloat("uShadowStrength", r.receiveShadows ? frame.shadowStrength : 0.0f);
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

void Renderer::RenderShadows(Camera& camera, const std::vector<DrawItem>& items, detail::FrameUniforms& frame) {
    // Zero comes first so that each early return below leaves the camera drawing without shadows.
    // The strength is set again at the end, once the map has been drawn.
    frame.shadowStrength = 0.0f;
    Light* light = Light::main();
    if (!light || light->shadows == LightShadows::None || light->shadowStrength <= 0.0f) return;
    const int mapSize = shadowMapSize();
    ShadowFit fit;
    if (!FitShadow(camera, items, light->direction(), mapSize, fit)) return;
    ShaderProgram* prog = detail::ProgramFor(mGpu->shadowCaster);
    if (!prog || !mGpu->EnsureShadowMap(mapSize)) return;

    glBindFramebuffer(GL_FRAMEBUFFER, mGpu->shadowFbo);
    glViewport(0, 0, mapSize, mapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on surfaces steep to it, so that a
    // surface does not shadow itself through rounding in the map.
    glPolygonOffset(1.5f, 2.0f);
    prog->Use();
    prog->SetMat4("uViewProj", fit.proj * fit.view);
    // The light's view keeps the world's handedness where a camera's flips it (Camera::ViewMatrix),
    // so a triangle's front winds the other way round in the map.
    const bool lightTurns = glm::determinant(glm::mat3(fit.view)) > 0.0f;
    for (MeshRenderer* r : fit.casters) {
        // The coarser stand-in when there is one (blend shapes move the real mesh only).
        const bool standIn = r->shadowMesh && !r->hasBlendedShape();
        const Mesh& drawn = standIn ? *r->shadowMesh : *r->mesh;
        detail::GpuMesh* gpu = standIn ? detail::PrepareMesh(drawn) : r->blendedGpu();
        if (!gpu) continue;
        const glm::mat4& model = r->transform().localToWorldMatrix();
        // The two reversals cancel: with lightTurns true, an ordinary model counts as mirrored
        // here and a mirrored one does not.
        const bool mirrored = (glm::determinant(glm::mat3(model)) < 0.0f) != lightTurns;
        prog->SetMat4("uModel", model);
        for (int i = 0; i < drawn.subMeshCount(); ++i) {
            int slot = std::min<int>(i, static_cast<int>(r->materials.size()) - 1);
            const Material* m = slot >= 0 ? r->materials[slot].get() : nullptr;
            if (!m || m->isTransparent()) continue;
            // The faces the view draws, no others: a closed part's far side never reaches the
            // map (its near side is nearer the light), and the driver queues half the triangles.
            const ShaderSource* src = Shaders::Find(m->shader());
            // Without shader source there is no cull mode to follow, so both sides are drawn.
            detail::ApplyCull(src ? src->cull : CullMode::Off, mirrored);
            if (gpu->Draw(i)) {
                ++mStats.shadowDrawCalls;
                mStats.shadowTriangles += gpu->counts[static_cast<size_t>(i)] / 3;
            }
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // From world space to shadow-map coordinates 0..1 (depth included).
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    // Maps -1 to 0 and 1 to 1 on each axis. The light's projection is orthographic, so w stays 1
    // and no perspective divide is needed.
    frame.shadowMatrix = bias * fit.proj * fit.view;
    frame.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    frame.shadowTexelWorld = fit.texelWorld;
    frame.shadowTexel = 1.0f / static_cast<float>(mapSize);
}

// By default the map doubles from 1024 until it covers the view's longer side or reaches
// kShadowMapSize, so a 1280 x 720 view asks for 2048 if that limit allows it. The view's size does
// not matter for Low and High.
int Renderer::ShadowMapSizeFor(GraphicsQuality quality, int viewWidth, int viewHeight) {
    if (quality == GraphicsQuality::Low) return 512;
    if (quality == GraphicsQuality::High) return kShadowMapSize;
    int size = 1024;
    while (size < std::max(viewWidth, viewHeight) && size < kShadowMapSize) size *= 2;
    return size;
}

// Asked again for every shadow pass, so a resized view can change the answer; EnsureShadowMap then
// replaces the map.
int Renderer::shadowMapSize() const {
    const GraphicsQuality q = mRuntime ? mRuntime->config().quality : GraphicsQuality::Default;
    const ViewRect v = mRuntime ? mRuntime->platform().View() : ViewRect{};
    return ShadowMapSizeFor(q, v.width, v.height);
}

void Renderer::Present() {
    if (!mRuntime || !gl::Current()) return;
    // A headless run's surface is never shown: screenshots read the game view itself, so the
    // copy into the hidden window (and the driver's work to prepare that blit) is skipped.
    if (mRuntime->platform().Headless()) return;
    mGameView.Present(mRuntime->platform().View(), mRuntime->platform().DrawableSize());
}

}  // namespace engine
