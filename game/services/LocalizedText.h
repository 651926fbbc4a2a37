// A text view with a localisation key: on its first frame it sets the Text on its object to
// the key's text in the device language. Put it next to an engine::Text.
//
//   LocalizedText::Attach(label, "tap_to_start");
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class LocalizedText : public engine::Component {
public:
    std::string key;

    // Adds a LocalizedText with `key` to the object of `text`.
    static LocalizedText& Attach(engine::Text& text, std::string key);
    // Sets the text now (also done on the first frame).
    void Apply();

    void Start() override { Apply(); }
};
