// The building blocks of the game's screens, in one look: canvases, rounded panels with soft
// shadows, labels in the game's face, round and pill buttons with a darker rim, icons and
// badges. Screen builders use these so that every screen shares the same shapes and colours.
// Building code only; nothing here runs per frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UiTypes.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace UiKit {

// A root canvas (1080 x 1920 reference) drawn at `sortOrder`.
engine::Canvas& MakeCanvas(const std::string& name, int sortOrder);
// An empty element placed with its anchor and pivot at `anchor` of the parent.
engine::RectTransform& Element(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 position = {0, 0});
// An element that fills its parent.
engine::RectTransform& Fill(const std::string& name, engine::Transform* parent, engine::RectOffset insets = {});

// A rounded panel (corner radius in canvas units) with a soft shadow.
engine::Image& Panel(engine::RectTransform& rt, glm::vec4 color, float radius, bool shadow = true);
// A picture kept to its aspect.
engine::Image& Picture(engine::RectTransform& rt, std::shared_ptr<engine::Sprite> sprite, glm::vec4 tint = glm::vec4(1.0f));

struct LabelStyle {
    float size = 48.0f;
    glm::vec4 color{0.36f, 0.23f, 0.38f, 1.0f};
    bool bold = true;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    glm::vec4 outline{0.0f};   // outline colour (transparent: none)
    float outlineWidth = 0.0f;
    bool shadow = false;       // a soft drop shadow under the glyphs
    bool bestFit = true;
};
// A text filling the element.
engine::Text& Label(engine::RectTransform& rt, const std::string& text, const LabelStyle& style = {});

// A button face: a rounded shape in `color` with a darker rim below, a soft shadow and a gentle
// gloss; the returned button is on the element itself.
engine::Button& ButtonFace(engine::RectTransform& rt, glm::vec4 color, float radius);
// A pill button with a label (and an optional icon on its left).
engine::Button& PillButton(engine::RectTransform& rt, const std::string& label, glm::vec4 color, float fontSize,
                           std::shared_ptr<engine::Sprite> icon = nullptr);
// A rounded square button with an icon, and an optional caption under it.
engine::Button& IconButton(engine::RectTransform& rt, std::shared_ptr<engine::Sprite> icon, glm::vec4 color,
                           const std::string& caption = {});
// A dismiss link ("No, thanks"): plum words on a soft cream pill filling the element, quieter
// than the offer it declines but readable over any backdrop; the words stay on one line.
engine::Button& TextLink(engine::RectTransform& rt, const std::string& text);
// A small round notification badge ("!") at the top right of a button (hidden at first).
engine::GameObject& Badge(engine::Transform* button);
// Binds a click.
void OnClick(engine::Button& button, std::function<void()> fn);

// The text for a localisation key, or `fallback` when no text is known for it.
std::string Text(const std::string& key, const std::string& fallback);
// The day as every screen writes it ("Day 3", "DAY 3", "第3天"): the localised "day_number"
// pattern, else the localised "day", a blank and the number.
std::string DayText(int day);
// `pattern` with "{0}", "{1}", ... replaced by the arguments (unknown places stay as they are).
std::string Format(const std::string& pattern, const std::vector<std::string>& args);

}  // namespace UiKit
