/*
 * Prepares the customer's nail for painting and later copies the result onto the five-finger hand.
 * A nail is drawn twice, by its own renderer and by a child called "ColorLayer" whose "_Amount"
 * runs from 1 (hidden) to 0 (revealed). The usual order is TakeNail and DressNail, then
 * GetStencil, GetBrushIn, PaintDone and finally ApplyNailOnFingers. The nail object's name is the
 * shared key: it selects the stencil anchor and the matching finger set, so it has to be one of
 * the shape names. Sheets and finger copies are held through handles, which are tested before use.
 */
#include "game/nailart/StencilStepHandler.h"

#include <array>
#include <string_view>

#include "engine/core/Core.h"
#include "engine/paint/Paint.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "game/nailart/StencilBrushPainter.h"
#include "game/phases/InputManager.h"
#include "game/progress/Progress.h"
#include "game/base/DebugLogger.h"
#include "game/stage/CameraManager.h"
#include "game/base/Switches.h"

namespace {
// The nail objects' names, in nail-shape order.
constexpr std::array<std::string_view, 7> kShapeNames{"Oval", "Stiletto", "Coffin", "Lipstick",
                                                      "MountainPeak", "Edge", "StilettoSquare"};


// Searches depth first: a child is compared before its own subtree, and that subtree before the
// next sibling, so among equal names the first in this order wins. The root itself is not
// compared. Returns null when nothing matches.
engine::Transform* FindDeep(engine::Transform& root, std::string_view name) {
    for (int i = 0; i < root.childCount(); ++i) {
        engine::Transform* child = root.GetChild(i);
        if (child->gameObject().name == name) return child;
        if (engine::Transform* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}

// A colour material copy as the bottle and brush show it: fully revealed, glossy.
std::shared_ptr<engine::Material> Revealed(const std::shared_ptr<engine::Material>& colour, float metallic, float smoothness) {
    // A colour that failed to load gives null, so callers test the result before replacing a
    // material.
    if (!colour) return nullptr;
    // The values below go onto a clone, which leaves the loaded colour material as it was for the
    // nail layer.
    auto m = colour->Clone();
    m->SetFloat("_Amount", 0.0f);
    m->SetFloat("_Metallic", metallic);
    m->SetFloat("_Glossiness", smoothness);
    return m;
}

// The level type picks the folder and the name picks the material in it. SelectColor in the design
// panel builds the same path for the nail, so the folders must change together.
std::shared_ptr<engine::Material> ColourMaterial(const std::string& name) {
    const bool vip = Progress::Instance().IS_VIP_LEVEL();
    return engine::Resources::Load<engine::Material>((vip ? "Prefab/Stencil/VipStencilColors/" : "Prefab/Stencil/StencilColor/") + name);
}
}  // namespace

// Looks for the layer first and builds it on demand, so calling it repeatedly for one nail returns
// the same layer. The result is null when the nail has no renderer or no mesh to copy.
engine::MeshRenderer* ColorLayerOf(engine::GameObject& nail) {
    if (engine::Transform* layer = nail.transform().Find("ColorLayer"))
        return layer->gameObject().GetComponent<engine::MeshRenderer>();
    auto* nailRenderer = nail.GetComponent<engine::MeshRenderer>();
    if (!nailRenderer || !nailRenderer->mesh) return nullptr;
    auto& layer = engine::CreateGameObject("ColorLayer", &nail.transform());
    layer.layer = nail.layer;
    // Just above the nail's own surface, so the coat never fights it for depth.
    layer.transform().SetLocalScale(glm::vec3(1.012f, 1.03f, 1.012f));
    // A new layer starts hidden, so making one does not change how the nail looks until a colour
    // material is set on it.
    auto hidden = std::make_shared<engine::Material>("LitDissolve");
    hidden->SetFloat("_Amount", 1.0f);
    return &layer.AddComponent<engine::MeshRenderer>(nailRenderer->mesh, hidden);
}

// Compares the whole name with the table and returns its position: "Coffin" gives 2. That number
// also indexes _stencilParents, so table and anchors must keep the same order.
int StencilStepHandler::NailShapeIndex() const {
    if (!nailModel) return -1;
    for (size_t i = 0; i < kShapeNames.size(); ++i)
        if (nailModel->name == kShapeNames[i]) return static_cast<int>(i);
    return -1;
}

engine::MeshRenderer* StencilStepHandler::NailLayer() const { return nailModel ? ColorLayerOf(*nailModel) : nullptr; }

// Passing null just forgets the nail. Otherwise position and rotation are reset under nailParent,
// while the local scale is left alone.
void StencilStepHandler::TakeNail(engine::GameObject* nail) {
    nailModel = nail;
    if (!nail) return;
    if (nailParent) {
        nail->transform().SetParent(nailParent, false);
        nail->transform().SetLocalPosition(glm::vec3(0.0f));
        nail->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    nail->SetActive(true);
    if (engine::MeshRenderer* layer = ColorLayerOf(*nail)) {
        // A fresh hidden material replaces whatever the layer carried, so a colour from an earlier
        // use of this nail does not show.
        auto hidden = std::make_shared<engine::Material>("LitDissolve");
        hidden->SetFloat("_Amount", 1.0f);
        layer->SetSharedMaterial(hidden);
    }
}

// Null mesh, null material or an empty name leaves that part unchanged. Since the name decides the
// anchor and the finger set, a new mesh should come with its matching shape name.
void StencilStepHandler::DressNail(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                   const std::string& name) {
    if (!nailModel) return;
    // A painted texture belongs to the material it was made on: let it go before the new one.
    if (auto* paintable = nailModel->GetComponent<engine::Paintable>(); paintable && paintable->activated())
        paintable->Deactivate();
    auto* r = nailModel->GetComponent<engine::MeshRenderer>();
    if (!r) return;
    if (mesh) r->mesh = mesh;
    // The nail gets its own clone, so changes made to it during decoration do not reach the
    // caller's material.
    if (material) r->SetSharedMaterial(material->Clone());
    if (!name.empty()) nailModel->name = name;
    // An existing layer still points at the previous mesh, so it is given the new one; otherwise
    // the coat would keep the old shape.
    if (engine::MeshRenderer* layer = ColorLayerOf(*nailModel)) layer->mesh = r->mesh;
}

// Returns the step to its starting state: finger copies and the old sheet are destroyed, while the
// reusable accessories are merely hidden and the brush goes back to its start.
void StencilStepHandler::OnEnable() {
    DestroyFingerAccessories();
    // A clean nail for every customer: no colour layer, no paint from the last free painting.
    if (nailModel) {
        if (engine::MeshRenderer* layer = ColorLayerOf(*nailModel))
            if (auto m = layer->sharedMaterial()) m->SetFloat("_Amount", 1.0f);
        if (auto* painted = nailModel->GetComponent<engine::PaintableTexture>(); painted && painted->activated()) painted->Clear();
    }
    if (stencilBrush) stencilBrush->transform().SetLocalPosition(stencilPainterStartPos);
    if (engine::GameObject* sheet = newSelectedSTencil.Get()) engine::Destroy(sheet);
    newSelectedSTencil.Reset();
    for (engine::GameObject* a : accessories) SetActive(a, false);
    for (engine::GameObject* a : accessories_vip) SetActive(a, false);
}

// Replaces the sheet instead of adding one. The index is stored before the checks, so it is
// remembered even when no sheet can be laid.
void StencilStepHandler::GetStencil(int index) {
    if (engine::GameObject* sheet = newSelectedSTencil.Get()) engine::Destroy(sheet);
    newSelectedSTencil.Reset();
    selectedStencilIndex = index;
    const int shape = NailShapeIndex();
    // The negative test has to come before the cast, because -1 as size_t would become a huge
    // number.
    if (shape < 0 || static_cast<size_t>(shape) >= _stencilParents.size() || !stencilTemplate) {
        DebugLogger::Log("StencilStepHandler", "GetStencil -> no stencil for this nail", "index", index);
        return;
    }
    engine::GameObject& sheet = stencilTemplate(_stencilParents[static_cast<size_t>(shape)]);
    newSelectedSTencil = &sheet;
    if (auto* r = sheet.GetComponent<engine::MeshRenderer>())
        if (auto m = r->material()) {
            m->SetTexture("_MainTex", engine::Resources::Load<engine::Texture2D>("Prefab/Stencil/InverseStencil/" + std::to_string(index)));
            // The anchor follows the nail's name, but tiling and offset follow
            // Progress::SelectedNailShape, so both must describe the same shape for the pattern to
            // fit.
            const NailTilingOffset t = Progress::Instance().GetTilingOffset(Progress::Instance().SelectedNailShape);
            m->SetTextureScale("_MainTex", {t.tiling_x, t.tiling_y});
            m->SetTextureOffset("_MainTex", {t.offset_x, t.offset_y});
        }
}

// Colours the bottle, bristles and tip from one material, each with its own metallic and gloss
// values, then turns the camera and starts the countdown to input.
void StencilStepHandler::GetBrushIn(const std::string& stencilColor) {
    SetActive(stencilBrushParent, true);
    auto colour = ColourMaterial(stencilColor);
    if (bottle) {
        if (auto m = Revealed(colour, 0.361f, 0.817f)) {
            // Just slot 0 is replaced, on a copy of the list that is then written back, so further
            // bottle slots keep their materials.
            std::vector<std::shared_ptr<engine::Material>> slots = bottle->materials;
            if (slots.empty()) slots.push_back(m);
            slots[0] = m;
            bottle->materials = slots;
        }
    }
    if (brushStick) {
        auto handle = std::make_shared<engine::Material>("Standard");
        handle->SetFloat("_Metallic", 0.176f);
        handle->SetFloat("_Glossiness", 0.855f);
        handle->SetColor("_Color", {0.0f, 0.0f, 0.0f, 1.0f});
        brushStick->materials = {handle, Revealed(colour, 0.234f, 0.821f)};
    }
    if (brushTip) {
        if (auto m = Revealed(colour, 0.234f, 0.821f)) brushTip->SetSharedMaterial(m);
        brushTip->SetBlendShapeWeight(0, 0.0f);
    }
    if (cameraManager) cameraManager->EndStencilPattern();
    // Painting is marked ready at once, but movement is allowed after kBrushReadyDelay (1 second),
    // when the painting hint appears too.
    isReadyToPaint = true;
    Invoke("BrushReady", kBrushReadyDelay, [this] {
        if (InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = true;
        ShowHint(false);
    });
}

void StencilStepHandler::ShowHint(bool peeling) {
    if (hintText) hintText->SetText(peeling ? peelHint : paintHint);
    SetActive(tutorialHand, true);
}

// Stops painting, puts the brush away and tells listeners straight away; the sheet itself stays
// for another kStencilRemoveDelay.
void StencilStepHandler::PaintDone() {
    isReadyToPaint = false;
    if (engine::GameObject* p = paintableNail.Get()) engine::Destroy(p);
    paintableNail.Reset();
    SetActive(stencilBrushParent, false);
    // The delayed removal works on this second handle, so a new sheet laid by GetStencil in the
    // meantime is not the one destroyed.
    currentStencil = newSelectedSTencil;
    OnPaintingDone.Raise();
    Invoke("RemoveStencil", kStencilRemoveDelay, [this] {
        if (engine::GameObject* s = currentStencil.Get()) engine::Destroy(s);
        currentStencil.Reset();
    });
}

void StencilStepHandler::DestroyFingerAccessories() {
    for (auto& h : fingerAccessories)
        if (engine::GameObject* a = h.Get()) engine::Destroy(a);
    fingerAccessories.clear();
}

// Hides the shape sets it finds, fills the one whose name matches the nail, and shows that one
// last, when its materials are in place.
void StencilStepHandler::ApplyNailOnFingers() {
    DestroyFingerAccessories();
    if (!allFingers) return;
    engine::Transform& hand = allFingers->transform();
    engine::Transform* chosen = nullptr;
    for (std::string_view name : kShapeNames) {
        engine::Transform* set = FindDeep(hand, name);
        if (!set) continue;
        set->gameObject().SetActive(false);
        if (nailModel && nailModel->name == name) chosen = set;
    }
    // By now the sets found are hidden, so leaving here shows no nails on the hand.
    if (!chosen || !nailModel) {
        DebugLogger::Log("StencilStepHandler", "ApplyNailOnFingers -> no finger nails for this nail");
        return;
    }
    auto* nailRenderer = nailModel->GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* layer = NailLayer();
    for (int i = 0; i < chosen->childCount(); ++i) {
        engine::GameObject& finger = chosen->GetChild(i)->gameObject();
        auto* r = finger.GetComponent<engine::MeshRenderer>();
        if (!r) continue;
        // Nail and coat materials are cloned per finger, so a later change to the customer's nail
        // does not alter the finished hand.
        if (nailRenderer && nailRenderer->sharedMaterial()) r->SetSharedMaterial(nailRenderer->sharedMaterial()->Clone());
        if (layer && layer->sharedMaterial())
            if (engine::MeshRenderer* fingerLayer = ColorLayerOf(finger)) fingerLayer->SetSharedMaterial(layer->sharedMaterial()->Clone());
    }
    chosen->gameObject().SetActive(true);
    if (isAccessories) SpawnAccessories(selectedAccessoryIndex);
}

void StencilStepHandler::RemoveUsedNail() {
    for (engine::GameObject* a : accessories) SetActive(a, false);
    for (engine::GameObject* a : accessories_vip) SetActive(a, false);
}

// Shows one accessory at most. An index outside the list hides them all but is still stored for
// SpawnAccessories.
void StencilStepHandler::GetAccessoriesIn(int index) {
    for (engine::GameObject* a : accessories) SetActive(a, false);
    if (index >= 0 && static_cast<size_t>(index) < accessories.size()) SetActive(accessories[static_cast<size_t>(index)], true);
    selectedAccessoryIndex = index;
}

// Shares selectedAccessoryIndex with the regular list; the level type later decides which prefab
// folder that index refers to.
void StencilStepHandler::GetVipAccessoriesIn(int index) {
    for (engine::GameObject* a : accessories_vip) SetActive(a, false);
    if (index >= 0 && static_cast<size_t>(index) < accessories_vip.size())
        SetActive(accessories_vip[static_cast<size_t>(index)], true);
    selectedAccessoryIndex = index;
}

// Adds copies without removing old ones, so ApplyNailOnFingers calls DestroyFingerAccessories
// first. Prefabs are numbered from 1: index 0 on a regular level loads ".../Normal/1".
void StencilStepHandler::SpawnAccessories(int index) {
    if (!allFingers) return;
    const bool vip = Progress::Instance().IS_VIP_LEVEL();
    const std::string path = std::string(vip ? "Prefab/AllFingerAccessories/Finger/Vip/" : "Prefab/AllFingerAccessories/Finger/Normal/") +
                             std::to_string(index + 1);
    for (int k = 1; k <= 5; ++k) {
        engine::Transform* anchor = FindDeep(allFingers->transform(), "accessory" + std::to_string(k));
        if (!anchor) continue;
        // The anchor's folder keeps one child per accessory number; without it, the anchor itself.
        engine::Transform* parent = anchor;
        // Index 2 takes the folder's third child; an index beyond its children falls back to the
        // folder itself.
        if (engine::Transform* folder = anchor->Find(vip ? "Vip" : "Normal"))
            parent = index >= 0 && index < folder->childCount() ? folder->GetChild(index) : folder;
        engine::GameObject* copy = engine::Resources::Registry().Instantiate(path, parent);
        // The path is the same for each finger, so if one copy cannot be made the loop stops
        // instead of trying the rest.
        if (!copy) return;
        copy->transform().SetLocalPosition(glm::vec3(0.0f));
        copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        copy->transform().SetLocalScale(glm::vec3(1.0f));
        fingerAccessories.emplace_back(copy);
    }
}
