/*
 * Assembles interface pieces from the engine's rects, images, texts and buttons. Element and Fill
 * create a child rect, while Panel, Picture and Label add a component to a rect that exists. The
 * button makers combine these: ButtonFace lays down the layers, then PillButton and IconButton
 * find its "face" child by name and fill it. They work out radii, icons and insets from the rect's
 * sizeDelta, so the rect needs its size before the call.
 */
#include "game/uikit/UiKit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/Palette.h"
#include "game/base/LocalizationLookup.h"

namespace UiKit {

namespace {
// Both helpers leave alpha alone. Darken scales towards black, so 0.5 with k = 0.2 becomes 0.4;
// Lighten mixes towards white, so 0.6 with k = 0.35 becomes 0.74.
glm::vec4 Darken(glm::vec4 c, float k) { return {glm::vec3(c) * (1.0f - k), c.a}; }
glm::vec4 Lighten(glm::vec4 c, float k) { return {glm::mix(glm::vec3(c), glm::vec3(1.0f), k), c.a}; }
}  // namespace

engine::Canvas& MakeCanvas(const std::string& name, int sortOrder) {
    auto& go = engine::CreateGameObject(name);
    engine::RectTransform::Of(go);
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
}

engine::RectTransform& Element(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 position) {
    auto& rt = engine::CreateUiObject(name, parent);
    rt.AnchorAt(anchor, size, position);
    return rt;
}

engine::RectTransform& Fill(const std::string& name, engine::Transform* parent, engine::RectOffset insets) {
    auto& rt = engine::CreateUiObject(name, parent);
    rt.StretchToParent(insets);
    return rt;
}

engine::Image& Panel(engine::RectTransform& rt, glm::vec4 color, float radius, bool shadow) {
    auto& img = rt.gameObject().AddComponent<engine::Image>();
    img.color = color;
    img.cornerRadius = radius;
    if (shadow) img.shadow = engine::UiShadow{.color = Palette::Shadow, .offset = {0, -10}, .blur = 22};
    return img;
}

engine::Image& Picture(engine::RectTransform& rt, std::shared_ptr<engine::Sprite> sprite, glm::vec4 tint) {
    auto& img = rt.gameObject().AddComponent<engine::Image>();
    img.sprite = std::move(sprite);
    img.preserveAspect = true;
    img.color = tint;
    // Pictures sit on top of buttons, so they must let touches through to the element beneath.
    img.raycastTarget = false;
    return img;
}

engine::Text& Label(engine::RectTransform& rt, const std::string& text, const LabelStyle& style) {
    auto& t = rt.gameObject().AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = style.size;
    t.color = style.color;
    t.bold = style.bold;
    t.alignment = style.alignment;
    t.bestFit = style.bestFit;
    // Best fit may shrink the text to half the style's size, such as 40 down to 20.
    t.bestFitMinSize = style.size * 0.5f;
    t.wrap = true;
    if (style.outlineWidth > 0.0f) t.outline = engine::TextOutline{.color = style.outline, .width = style.outlineWidth};
    if (style.shadow) t.shadow = engine::TextShadow{.color = {0.35f, 0.12f, 0.25f, 0.35f}, .offset = {0, -4}, .softness = 4};
    return t;
}

// Stacks rim, face and gloss as children that ignore touches, then puts a transparent image and
// the Button on the rect itself. Callers look up the child named "face", so renaming it breaks
// them.
engine::Button& ButtonFace(engine::RectTransform& rt, glm::vec4 color, float radius) {
    // The rim: the same shape in a darker tone, a little lower, under the face.
    auto& rim = Fill("rim", &rt.transform(), {0, 0, 10, -8});
    auto& rimImg = Panel(rim, Darken(color, 0.2f), radius, true);
    rimImg.raycastTarget = false;
    // The face ends 8 units above the rect's bottom and the rim 8 below it, which leaves a 16 unit
    // strip of rim showing.
    auto& face = Fill("face", &rt.transform(), {0, 0, 0, 8});
    auto& faceImg = Panel(face, color, radius, false);
    faceImg.raycastTarget = false;
    faceImg.borderWidth = 4.0f;
    faceImg.borderColor = Lighten(color, 0.35f);
    auto& gloss = Fill("gloss", &face.transform(), {18, 18, 10, 0});
    // Raising the lower anchor to 55% of the face's height confines the gloss to the upper part.
    gloss.anchorMin = {0, 0.55f};
    auto& glossImg = Panel(gloss, glm::vec4(1, 1, 1, 0.18f), radius * 0.7f, false);
    glossImg.raycastTarget = false;
    // The element itself takes the touches.
    auto& hit = rt.gameObject().AddComponent<engine::Image>();
    hit.color = glm::vec4(0.0f);
    hit.cornerRadius = radius;
    return rt.gameObject().AddComponent<engine::Button>();
}

// Half the height as radius gives fully round ends. The outline grows with the font: size 50 gets
// a width of 3.
engine::Button& PillButton(engine::RectTransform& rt, const std::string& label, glm::vec4 color, float fontSize,
                           std::shared_ptr<engine::Sprite> icon) {
    const float h = rt.sizeDelta.y;
    auto& button = ButtonFace(rt, color, h * 0.5f);
    auto* face = rt.transform().Find("face");
    const float iconSize = icon ? h * 0.62f : 0.0f;
    // With an icon the text starts 6 units after it: at height 100 the icon is 62 wide and spans
    // 34 to 96, and the label begins at 102. `icon` is tested here, before it is moved from below.
    auto& text = Fill("label", face, {icon ? iconSize + 40.0f : 30.0f, icon ? 22.0f : 30.0f, 6, 6});
    // A button's words stay on one line: a long word shrinks rather than break.
    Label(text, label,
          LabelStyle{.size = fontSize, .color = Palette::White, .outline = Darken(color, 0.35f), .outlineWidth = fontSize * 0.06f,
                     .shadow = true})
        .wrap = false;
    if (icon) {
        auto& ic = Element("icon", face, {0, 0.5f}, {iconSize, iconSize}, {34, 0});
        // The pivot on the left edge makes the offset of 34 the gap between the face's edge and
        // the icon's edge, not its centre.
        ic.pivot = {0, 0.5f};
        Picture(ic, std::move(icon));
    }
    return button;
}

// Everything scales from the width: 200 gives a corner radius of 60, an icon of 116 and a caption
// 224 wide. The caption hangs from the button's bottom edge, outside the face.
engine::Button& IconButton(engine::RectTransform& rt, std::shared_ptr<engine::Sprite> icon, glm::vec4 color,
                           const std::string& caption) {
    const float size = rt.sizeDelta.x;
    auto& button = ButtonFace(rt, color, size * 0.3f);
    auto* face = rt.transform().Find("face");
    auto& ic = Element("icon", face, {0.5f, 0.5f}, {size * 0.58f, size * 0.58f}, {0, 0});
    Picture(ic, std::move(icon));
    if (!caption.empty()) {
        // No wider than a little past the button: a long word shrinks rather than overhang it.
        auto& cap = Element("caption", &rt.transform(), {0.5f, 0}, {size * 1.12f, 56}, {0, -50});
        Label(cap, caption, LabelStyle{.size = 40, .color = Palette::White, .outline = Palette::Plum, .outlineWidth = 3.0f,
                                       .shadow = true});
    }
    return button;
}

// Here the visible pill is also what takes the touches, so there is no separate hit image as in
// ButtonFace. The text is half the height, capped at 54: a height of 80 gives 40, and 120 gives
// 54.
engine::Button& TextLink(engine::RectTransform& rt, const std::string& text) {
    const float h = rt.sizeDelta.y;
    auto& pill = Panel(rt, glm::vec4(Palette::Cream.r, Palette::Cream.g, Palette::Cream.b, 0.92f), h * 0.5f, false);
    pill.borderWidth = 4.0f;
    pill.borderColor = Palette::PinkLight;
    auto& words = Fill("label", &rt.transform(), {34, 34, 6, 6});
    Label(words, text, LabelStyle{.size = std::min(54.0f, h * 0.5f), .color = Palette::Plum}).wrap = false;
    return rt.gameObject().AddComponent<engine::Button>();
}

engine::GameObject& Badge(engine::Transform* button) {
    // Child 0 of the button, so drawn first: it sits on the corner, just outside the rounded face.
    auto& badge = Element("badge", button, {1, 1}, {64, 64}, {4, 4});
    badge.pivot = {0.5f, 0.5f};
    badge.transform().SetAsFirstSibling();
    // A radius of 32 on a 64 unit square makes a circle.
    auto& img = Panel(badge, Palette::Rgb(255, 84, 112), 32, true);
    img.borderWidth = 5;
    img.borderColor = Palette::White;
    // The badge overlaps the button's corner and must not swallow touches meant for the button.
    img.raycastTarget = false;
    auto& mark = Fill("mark", &badge.transform());
    Label(mark, "!", LabelStyle{.size = 44, .color = Palette::White, .bestFit = false});
    // Starts hidden; the caller keeps the returned object and activates it when there is something
    // to signal.
    badge.gameObject().SetActive(false);
    return badge.gameObject();
}

void OnClick(engine::Button& button, std::function<void()> fn) { button.onClick.AddListener(std::move(fn)); }

// An empty result, the key itself and kMissingText all count as missing and give the fallback.
std::string Text(const std::string& key, const std::string& fallback) {
    std::string t = LocalizationLookup::Get(key);
    if (t.empty() || t == key || t == LocalizationLookup::kMissingText) return fallback;
    return t;
}

}  // namespace UiKit

namespace UiKit {

std::string DayText(int day) {
    // The empty fallback marks a missing pattern. A pattern without "{0}" is passed over too,
    // since it would lose the number; the word and the number are then joined, as in "Day 3".
    const std::string pattern = Text("day_number", "");
    if (!pattern.empty() && pattern.find("{0}") != std::string::npos) return Format(pattern, {std::to_string(day)});
    return Text("day", "Day") + " " + std::to_string(day);
}

// Replaces "{0}", "{1}" and so on in one pass: "{0} of {1}" with "2" and "5" gives "2 of 5".
// Inserted text is not scanned again, so braces inside an argument stay as they are.
std::string Format(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string index = pattern.substr(i + 1, close - i - 1);
                // Only one to three digits get through, so std::stoul can neither throw nor
                // overflow.
                if (index.size() <= 3 && index.find_first_not_of("0123456789") == std::string::npos) {
                    const size_t k = std::stoul(index);
                    if (k < args.size()) {
                        out += args[k];
                        // Jumps to the closing brace; the loop's own increment then steps past it.
                        i = close;
                        continue;
                    }
                }
            }
        }
        // Ordinary characters land here, and so does a brace that starts no usable placeholder:
        // "{7}" with two arguments is copied unchanged.
        out += pattern[i];
    }
    return out;
}

}  // namespace UiKit
