/*
 * Flattens the active canvases into lists, then answers hit tests and emits triangles from them.
 * Build places each root canvas and Visit walks its objects depth first, a parent before its
 * children, so list order is drawing order and a node can start as a copy of its parent's opacity,
 * tint, clip and group flags. VisitChildren resolves each child's rectangle and matrix before
 * recursing. Raycast reads the nodes backwards to meet the topmost first, while Populate reads
 * them forwards. The lists hold plain pointers, so they must be rebuilt once components may have
 * been destroyed.
 */
#include "engine/ui/UiFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {
glm::vec4 NoClip() { return {-1e9f, -1e9f, 1e9f, 1e9f}; }

// Takes all four corners because a rotated matrix can put the extremes at any of them. A 100 by
// 100 square turned 45 degrees gives a box about 141 wide and high.
glm::vec4 ScreenBox(const glm::mat3& m, const UiRect& r) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 p : {r.min(), r.max(), glm::vec2(r.xMin(), r.yMax()), glm::vec2(r.xMax(), r.yMin())}) {
        glm::vec2 q = glm::vec2(m * glm::vec3(p, 1.0f));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return {lo.x, lo.y, hi.x, hi.y};
}

glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

bool Overlaps(const glm::vec4& a, const glm::vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

// Keeps Transform.localPosition equal to the pivot's place in the parent; a position set there by
// other code since the last frame is taken as a move of anchoredPosition.
void SyncTransform(RectTransform& rt, const UiRect& parentRect, UiRect& rect, glm::vec2& pivotPos,
                   glm::vec2& written, bool& hasWritten) {
    Transform& t = rt.transform();
    glm::vec3 lp = t.localPosition();
    // The first sync has no written position to compare with, so it overwrites what the Transform
    // holds. Later, with (10, 0) written and (15, 0) found, anchoredPosition grows by (5, 0). The
    // rectangle is then resolved again, as the caller's came from the old anchoredPosition.
    if (hasWritten && (std::abs(lp.x - written.x) > 1e-3f || std::abs(lp.y - written.y) > 1e-3f)) {
        rt.anchoredPosition += glm::vec2(lp) - written;
        rt.Resolve(parentRect, rect, pivotPos);
    }
    if (lp.x != pivotPos.x || lp.y != pivotPos.y) t.SetLocalPosition({pivotPos.x, pivotPos.y, lp.z});
    written = pivotPos;
    hasWritten = true;
}
}  // namespace

struct UiFrameBuilder {
    static glm::vec2& Written(RectTransform& rt) { return rt.mWrittenLocal; }
    static bool& HasWritten(RectTransform& rt) { return rt.mHasWritten; }
};

void UiFrame::Build() {
    nodes.clear();
    graphics.clear();
    buttons.clear();
    scrolls.clear();
    mMaskTargets.clear();
    for (Canvas* canvas : Canvas::ActiveRoots()) {
        RectTransform& rt = RectTransform::Of(canvas->gameObject());
        // The canvas object stands at the game view's centre with the canvas scale, so that the
        // Transform world position of any interface object is its place in game-view pixels.
        float s = canvas->scaleFactor();
        glm::vec3 centre{static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f, 0.0f};
        Transform& t = canvas->transform();
        if (t.localPosition() != centre) t.SetLocalPosition(centre);
        if (t.localScale() != glm::vec3(s, s, 1.0f)) t.SetLocalScale({s, s, 1.0f});
        rt.pivot = {0.5f, 0.5f};
        Visit(rt, -1, canvas->rootRect(), canvas->rootMatrix());
    }
}

void UiFrame::Visit(RectTransform& rt, int parent, const UiRect& rect, const glm::mat3& toScreen) {
    GameObject& go = rt.gameObject();
    // Made in its place in the list (no copy of a node just written field by field).
    const int index = static_cast<int>(nodes.size());
    if (parent >= 0) {
        nodes.push_back(nodes[static_cast<size_t>(parent)]);  // what it inherits, the rest set below
    } else {
        nodes.emplace_back();
    }
    // The reference holds until the next node is added, which can move the whole vector, so all
    // work on it must be finished before VisitChildren.
    UiNode& node = nodes.back();
    node.button = nullptr;
    node.scroll = nullptr;
    node.rt = &rt;
    node.parent = parent;
    node.toScreen = toScreen;
    node.rect = rect;
    node.firstGraphic = static_cast<uint32_t>(graphics.size());
    LayoutGroup* group = nullptr;
    bool masks = false;
    for (auto& owned : go.components()) {
        auto* ui = ComponentCast<UiBehaviour>(owned.get());
        if (!ui || !ui->enabled()) continue;
        switch (ui->uiKind()) {
            case UiBehaviour::Kind::CanvasGroup: {
                auto* g = static_cast<CanvasGroup*>(ui);
                // A group that ignores its parents replaces what the node inherited instead of
                // combining with it: under a parent at 0.5, an own alpha of 0.5 gives 0.25 when
                // combined and 0.5 when ignoring.
                if (g->ignoreParentGroups) {
                    node.alpha = g->alpha;
                    node.interactable = g->interactable;
                    node.blocks = g->blocksRaycasts;
                } else {
                    node.alpha *= g->alpha;
                    node.interactable = node.interactable && g->interactable;
                    node.blocks = node.blocks && g->blocksRaycasts;
                }
                break;
            }
            case UiBehaviour::Kind::Graphic: graphics.push_back(static_cast<Graphic*>(ui)); break;
            case UiBehaviour::Kind::Button:
                if (!node.button) node.button = static_cast<Button*>(ui);
                break;
            case UiBehaviour::Kind::ScrollRect:
                if (!node.scroll) node.scroll = static_cast<ScrollRect*>(ui);
                break;
            case UiBehaviour::Kind::RectMask: masks = true; break;
            case UiBehaviour::Kind::LayoutGroup:
                if (!group) group = static_cast<LayoutGroup*>(ui);
                break;
            default: break;
        }
    }
    node.graphicCount = static_cast<uint32_t>(graphics.size()) - node.firstGraphic;
    // Done after the loop so that a CanvasGroup listed after the Button on the same object still
    // counts. The tint is stored in the node, so descendants, which copy it, change along with the
    // button. A pressedTint channel of 0.8 at half press multiplies by 0.9.
    if (node.button) {
        Button& b = *node.button;
        b.mGroupsAllow = node.interactable;
        buttons.push_back(&b);
        if (b.IsInteractable()) {
            node.tint *= glm::mix(glm::vec4(1.0f), b.pressedTint, b.mPress);
        } else {
            node.tint *= b.disabledTint;
        }
    }
    if (node.scroll) {
        scrolls.push_back(node.scroll);
        mMaskTargets.push_back(&node.scroll->viewRect());
    }
    // Follows the push above because a scroll view's own rectangle may be its view. A view
    // elsewhere is matched only if the walk reaches it after its scroll view.
    for (const RectTransform* m : mMaskTargets)
        if (m == &rt) masks = true;
    if (masks) {
        // The clip is an axis-aligned box, so a rotated mask clips to its bounding box. Nested
        // masks can shrink the inherited clip but not widen it.
        glm::vec4 box = ScreenBox(toScreen, rect);
        node.clip = node.hasClip ? Intersect(node.clip, box) : box;
        node.hasClip = true;
    }
    // Must run before the children are resolved, so that what it sets on them counts in this same
    // Build.
    if (group) group->Arrange(rect);
    VisitChildren(index);
}

void UiFrame::VisitChildren(int nodeIndex) {
    RectTransform& parentRt = *nodes[static_cast<size_t>(nodeIndex)].rt;
    // Copied by value because each Visit below appends nodes and may reallocate the vector.
    const UiRect parentRect = nodes[static_cast<size_t>(nodeIndex)].rect;
    const glm::mat3 parentMatrix = nodes[static_cast<size_t>(nodeIndex)].toScreen;
    for (Transform* child : parentRt.transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy() || go.destroyRequested()) continue;
        RectTransform* crt = go.GetComponent<RectTransform>();
        if (!crt) {
            // A plain object under a canvas groups its children over the whole parent.
            crt = &go.AddComponent<RectTransform>();
            crt->StretchToParent();
        }
        // The press scale and the fitted size are set before Resolve and LocalMatrix are called. A
        // pressedScale of 0.9 at half press gives 0.95.
        if (auto* button = go.GetComponent<Button>(); button && button->enabled()) {
            float pressed = button->IsInteractable() ? button->pressAmount() : 0.0f;
            crt->visualScale = 1.0f + (button->pressedScale - 1.0f) * pressed;
        }
        go.ForEachComponent<ContentSizeFitter>([&](ContentSizeFitter& f) {
            if (f.enabled()) f.Fit(parentRect);
        });
        UiRect rect;
        glm::vec2 pivotPos;
        crt->Resolve(parentRect, rect, pivotPos);
        SyncTransform(*crt, parentRect, rect, pivotPos, UiFrameBuilder::Written(*crt), UiFrameBuilder::HasWritten(*crt));
        Visit(*crt, nodeIndex, rect, parentMatrix * crt->LocalMatrix(pivotPos));
    }
}

int UiFrame::Raycast(glm::vec2 p) const {
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
        const UiNode& n = nodes[static_cast<size_t>(i)];
        // A fully transparent node can still be hit, since alpha is not looked at here; blocks is
        // what lets touches through.
        if (!n.blocks || n.graphicCount == 0) continue;
        if (n.hasClip && !(p.x >= n.clip.x && p.y >= n.clip.y && p.x <= n.clip.z && p.y <= n.clip.w)) continue;
        if (std::abs(glm::determinant(n.toScreen)) < 1e-12f) continue;
        glm::vec2 local = glm::vec2(glm::inverse(n.toScreen) * glm::vec3(p, 1.0f));
        for (uint32_t g = 0; g < n.graphicCount; ++g) {
            Graphic* gr = graphics[n.firstGraphic + g];
            if (gr->raycastTarget && gr->HitTest(local, n.rect)) return i;
        }
    }
    return -1;
}

// An enabled button that is not interactable still ends the climb, so a touch on it does not reach
// a button further up. A node of -1 gives nullptr.
Button* UiFrame::ButtonFor(int node) const {
    for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
        if (Button* b = nodes[static_cast<size_t>(i)].button) return b;
    return nullptr;
}

std::vector<Handle<ScrollRect>> UiFrame::ScrollsFor(int node) const {
    std::vector<Handle<ScrollRect>> out;
    for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
        if (ScrollRect* s = nodes[static_cast<size_t>(i)].scroll) out.emplace_back(s);
    return out;
}

void UiFrame::Populate(UiMesh& mesh) const {
    const glm::vec4 screen{0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    for (const UiNode& n : nodes) {
        if (n.graphicCount == 0 || n.alpha <= 0.0f) continue;
        UiDrawContext ctx;
        ctx.toScreen = n.toScreen;
        ctx.rect = n.rect;
        ctx.tint = glm::vec4(glm::vec3(n.tint), n.tint.a * n.alpha);
        ctx.clip = n.hasClip ? n.clip : NoClip();
        // The square root of the area scale: 2 by 2 gives 2, and 2 by 0.5 gives 1. A nearly flat
        // node is skipped.
        ctx.pixelsPerUnit = std::sqrt(std::abs(glm::determinant(glm::mat2(n.toScreen))));
        if (ctx.pixelsPerUnit <= 1e-6f) continue;
        // Skip what lies wholly outside its mask (long scroll lists), with room for shadows and
        // text running past its rectangle.
        if (n.hasClip) {
            glm::vec4 box = ScreenBox(n.toScreen, n.rect);
            // The margin grows with the larger side: a box of 100 by 40 pixels gets 64 + 100 = 164
            // on each side.
            float m = 64.0f + std::max(box.z - box.x, box.w - box.y);
            if (!Overlaps({box.x - m, box.y - m, box.z + m, box.w + m}, Intersect(ctx.clip, screen))) continue;
        }
        for (uint32_t g = 0; g < n.graphicCount; ++g) graphics[n.firstGraphic + g]->Populate(mesh, ctx);
    }
}

}  // namespace engine
