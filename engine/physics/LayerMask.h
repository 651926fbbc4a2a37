// Layers by name: an object's `layer` is a number 0..31, a layer mask has bit (1 << layer) set
// for each layer it takes. The usual built-in names are registered ("Default" 0,
// "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5); the game registers its own
// ("Nail", ...) when it builds its scene. Names last for the run.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    // The mask of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when it has none.
    static std::string LayerToName(int layer);
    // Names a layer (0..31); returns false (and logs) for a number out of range.
    static bool SetLayerName(int layer, std::string name);
};

}  // namespace engine
