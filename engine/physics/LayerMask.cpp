/*
 * Keeps one shared table of 32 layer names, filled with the built-in ones, and turns names into
 * numbers and masks by searching it in order. Renaming a layer changes later lookups but not masks
 * already made.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"

namespace engine {

namespace {
struct LayerNames {
    std::array<std::string, 32> names;
    LayerNames() {
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
    }
};
LayerNames& Names() { return Single<LayerNames>::Get(); }
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (auto n : layerNames) {
        int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Write("LayerMask: no layer named \"" + std::string(n) + "\"");
            continue;
        }
        // Default (0) and UI (5) give 1 | 32 = 33.
        mask |= 1 << layer;
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match one, at first slot
    // 3.
    if (name.empty()) return -1;
    auto& n = Names().names;
    // If two layers share a name, the lower number wins.
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names().names[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) {
        Log::Write("LayerMask: layer " + std::to_string(layer) + " is out of range (0..31)");
        return false;
    }
    Names().names[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

}  // namespace engine
