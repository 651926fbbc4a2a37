/*
 * Builds the shared panel pieces from UiKit elements and finds the progress image again later. The
 * link between building and finding is the object name "ProgressFiller": ProgressCard gives it,
 * and ProgressFiller searches a panel's images for it. Callers drive the bar through fillAmount,
 * which starts at 0.
 */
#include "game/phases/StepPanel.h"

#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/assets/Palette.h"
#include "game/assets/UiSprites.h"
#include "game/uikit/UiKit.h"

namespace StepPanel {

engine::Image& ProgressCard(engine::Transform* panel, const CardLook& look) {
    auto& card = UiKit::Element("ProgressCard", panel, {0.5f, 1.0f}, {640, 104}, {0, -300});
    // The corner radius is half the card's height of 104, which gives fully round ends. The badge
    // (88 and 44), the track (44 and 22) and the hint's pill (104 and 52) follow the same rule, so
    // change height and radius together.
    auto& cardImg = UiKit::Panel(card, glm::vec4(glm::vec3(Palette::Cream), 0.94f), 52, true);
    cardImg.borderWidth = 5;
    cardImg.borderColor = look.border;
    auto& badge = UiKit::Element("Badge", &card.transform(), {0.0f, 0.5f}, {88, 88}, {56, 0});
    auto& badgeImg = UiKit::Panel(badge, look.badge, 44, false);
    badgeImg.borderWidth = 5;
    badgeImg.borderColor = look.badgeBorder;
    auto& icon = UiKit::Fill("Icon", &badge.transform(), {16, 16, 16, 16});
    UiKit::Picture(icon, UiSprites::Get(UiSprites::Icon::Tools));
    auto& track = UiKit::Element("Track", &card.transform(), {0.0f, 0.5f}, {460, 44}, {156, 0});
    auto& trackImg = UiKit::Panel(track, look.track, 22, false);
    trackImg.borderWidth = 3;
    trackImg.borderColor = Palette::White;
    auto& fill = UiKit::Fill("ProgressFiller", &track.transform(), {5, 5, 5, 5});
    auto& filler = fill.gameObject().AddComponent<engine::Image>();
    filler.color = look.fill;
    // The track is 44 high and the filler is inset by 5 on each side, which leaves 34, and half of
    // that is 17.
    filler.cornerRadius = 17;
    filler.type = engine::Image::Type::Filled;
    filler.fillMethod = engine::Image::FillMethod::Horizontal;
    filler.fillAmount = 0.0f;
    return filler;
}

engine::Image* ProgressFiller(engine::GameObject* panel) {
    // A null panel gives nullptr, so callers can pass an unset panel and test just the result.
    if (!panel) return nullptr;
    for (auto* image : panel->GetComponentsInChildren<engine::Image>(true))
        if (image->gameObject().name == "ProgressFiller") return image;
    return nullptr;
}

engine::RectTransform& Hint(engine::Transform* panel, const std::string& name, const std::string& key,
                            const std::string& fallback, const HintLook& look) {
    auto& hint = UiKit::Element(name, panel, {0.5f, 0.0f}, {720, 330}, {0, 240});
    auto& pill = UiKit::Element("Pill", &hint.transform(), {0.5f, 0.0f}, {look.pillWidth, 104}, {0, 0});
    UiKit::Panel(pill, glm::vec4(glm::vec3(Palette::Cream), 0.92f), 52, true);
    auto& line = UiKit::Fill("Text", &pill.transform(), {30, 10, 30, 10});
    UiKit::Label(line, UiKit::Text(key, fallback), UiKit::LabelStyle{.size = look.textSize, .color = Palette::Plum});
    return hint;
}

}  // namespace StepPanel
