/*
 * Draws the three upgradable parts from the progress record and turns button presses into events.
 * RefreshView works out each part's buttons; it runs when the screen is enabled and, while the
 * object is active, after a salon upgrade or a currency change. For a part the player cannot pay
 * for it lends the video button to mOffers, and otherwise takes it back. A rewarded video raises
 * the part's event, marks the part as seen and greys its button; a change of level or milestone
 * clears the marks.
 */
#include "game/hub/SalonUi.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/uikit/UiKit.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"
#include "game/base/Switches.h"

namespace {

engine::Text* PriceText(engine::Button* buy) {
    if (!buy) return nullptr;
    engine::Transform* t = buy->transform().Find("face/btn");
    return t ? t->gameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
}


// A greyed button keeps a hint of its colour: mostly a soft lilac grey, darker for lower shades.
glm::vec4 Greyed(glm::vec4 color, float shade) {
    // At shade 0.5 the grey is scaled by 0.75 to (0.60, 0.585, 0.6225), and a fifth of the
    // button's own colour stays in. White therefore becomes about (0.68, 0.67, 0.70). Alpha is
    // kept.
    const glm::vec3 grey = glm::vec3(0.80f, 0.78f, 0.83f) * (0.5f + shade * 0.5f);
    return {glm::mix(glm::vec3(color), grey, 0.8f), color.a};
}

// Callers pass the stored colour, not the image's current one, so repeated greying does not build
// up and shade 1 restores the colour exactly.
void Tint(engine::Image* image, glm::vec4 color, float shade) {
    if (image) image->color = shade >= 1.0f ? color : Greyed(color, shade);
}
}  // namespace

std::string SalonUi::LookName(std::string_view member) {
    // "WallC" comes with the fallback "Style C". The empty test is needed because back() on an
    // empty view is undefined.
    const std::string key(member);
    return UiKit::Text(key, "Style " + std::string(1, member.empty() ? 'A' : member.back()));
}

std::string SalonUi::DayLabel() {
    const int32_t day = ProgressUtils::GetMilestoneFromLevel(Progress::Instance().OverallLevel());
    return UiKit::DayText(day);
}

void SalonUi::Awake() {
    Progress& p = Progress::Instance();
    // These subscriptions last from Awake to OnDestroy, so they also fire while the screen is
    // hidden. The refresh is skipped then, as OnEnable does one at the next showing.
    mSubscriptions += p.OnSalonUpgraded.Subscribe([this] {
        if (gameObject().activeInHierarchy()) RefreshView();
    });
    mSubscriptions += p.OnCurrencyChanged.Subscribe([this] {
        if (gameObject().activeInHierarchy()) RefreshView();
    });
    // No test for an active object here: the marks must be cleared even when the level changes
    // while the salon is hidden.
    auto clearFlags = [this] { isInteriorRewardSeen = isWallRewardSeen = isFloorRewardSeen = false; };
    mSubscriptions += p.OnCurrentLevelChanged.Subscribe(clearFlags);
    mSubscriptions += p.OnCurrentMilestoneChanged.Subscribe(clearFlags);
}

void SalonUi::OnDestroy() { mSubscriptions.Clear(); }

void SalonUi::OnEnable() {
    mOffers.OnShown();
    // The offers' clickability follows readiness (mOffers); their colour follows it here.
    mReadySub = VeskRewardedAds::ReadyEvent().Subscribe([this](bool isReady) {
        // Only buttons held by mOffers are recoloured. A spent button or one of a part at its cap
        // is untracked, so a newly ready video leaves it grey.
        const auto tracked = mOffers.buttons();
        for (PartView* view : {&interiorView, &wallView, &floorView})
            if (std::find(tracked.begin(), tracked.end(), view->watchAdButton) != tracked.end())
                Tint(view->watchAdTint, view->watchAdColor, isReady ? 1.0f : kGreyShade);
    });
    RefreshView();
    if (btn_startNewDay) {
        // The "Day" child sits on the button's face.
        engine::Transform* day = btn_startNewDay->transform().Find("face/Day");
        if (!day) day = btn_startNewDay->transform().Find("Day");
        if (day)
            if (auto* text = day->gameObject().GetComponentInChildren<engine::Text>(true)) text->SetText(DayLabel());
    }
}

// Readiness is followed per showing, unlike the progress subscriptions, which stay until
// OnDestroy.
void SalonUi::OnDisable() {
    mOffers.OnHidden();
    mReadySub.Reset();
}

SalonUi::PartView& SalonUi::View(Part part) {
    return part == Part::Interior ? interiorView : part == Part::Wall ? wallView : floorView;
}

// Returns a reference, so the flag WatchAd sets is the same one RefreshPart reads.
bool& SalonUi::RewardSeen(Part part) {
    return part == Part::Interior ? isInteriorRewardSeen : part == Part::Wall ? isWallRewardSeen : isFloorRewardSeen;
}

RvPlacement SalonUi::Placement(Part part) const {
    Progress& p = Progress::Instance();
    switch (part) {
        case Part::Interior:
            // Levels count from 1 and look values from 0, so level 3 names the look with value 2.
            // RefreshPart uses the same step.
            return {.awardType = "skins", .awardName = std::string(EnumName(static_cast<Interior>(p.InteriorLevel() - 1))),
                    .location = InteriorUpgradeLocation};
        case Part::Wall:
            return {.awardType = "skins", .awardName = std::string(EnumName(static_cast<Wall>(p.WallLevel() - 1))),
                    .location = WallUpgradeLocation};
        case Part::Floor:
            break;
    }
    return {.awardType = "skins", .awardName = std::string(EnumName(static_cast<Floor>(p.FloorLevel() - 1))),
            .location = FloorUpgradeLocation};
}

void SalonUi::RefreshView() {
    Progress& p = Progress::Instance();
    RefreshPart<Interior>(Part::Interior, interiorView, p.InteriorLevel(), kInteriorButtonsUpTo, p.GetInteriorPrice());
    RefreshPart<Wall>(Part::Wall, wallView, p.WallLevel(), kWallButtonsUpTo, p.GetWallPrice());
    RefreshPart<Floor>(Part::Floor, floorView, p.FloorLevel(), kFloorButtonsUpTo, p.GetFloorPrice());
}

// E is the enumeration that names the part's looks. A part ends in one of three states: at its
// cap, too few coins, or enough coins. With upTo 4, level 4 still shows a price and level 5 shows
// "MAX".
template <class E>
void SalonUi::RefreshPart(Part part, PartView& view, int32_t level, int upTo, int price) {
    if (view.levelText) view.levelText->SetText(UiKit::Text("level", "Level ") + std::to_string(level));
    // The name of the look the salon shows now (also at the cap, so a first showing is never blank).
    const E value = static_cast<E>(level - 1);
    // A level without a matching look leaves the old name standing.
    if (view.nameText && IsDefined(value)) view.nameText->SetText(LookName(EnumName(value)));

    if (level > upTo) {
        Tint(view.buyTint, view.buyColor, kGreyShade);
        if (view.buyButton) view.buyButton->interactable = false;
        if (view.watchAdButton) {
            view.watchAdButton->interactable = false;
            // Untracked as well as disabled, so that a later readiness change cannot make the
            // button clickable again.
            mOffers.Untrack(view.watchAdButton);
        }
        SetActive(view.buyIcon, false);
        SetActive(view.watchAdIcon, false);
        SetActive(view.bouncingArrow, false);
        // The buy button stays as the "MAX" plate.
        if (view.buyButton) view.buyButton->gameObject().SetActive(true);
        if (view.watchAdButton) view.watchAdButton->gameObject().SetActive(false);
        if (engine::Text* text = PriceText(view.buyButton)) text->SetText(UiKit::Text("max", "MAX"));
        return;
    }

    if (engine::Text* text = PriceText(view.buyButton)) text->SetText(std::to_string(price));
    SetActive(view.buyIcon, true);
    SetActive(view.watchAdIcon, true);
    // Exactly the price is enough: at a price of 500, 499 coins give the video button and 500 the
    // buy button.
    if (Progress::Instance().Currency() < price) {
        float shade = kGreyShade;
        bool clickable = false;
        if (!RewardSeen(part)) {
            // The current readiness is asked for right away to set the first look; later changes
            // arrive through the handler made in OnEnable.
            mOffers.Offer(view.watchAdButton, Placement(part));
            if (VeskManager::Instance().IsRewardAdReady()) {
                shade = 1.0f;
                clickable = true;
            }
        } else {
            // The one video for this part is spent. The button stays visible, grey and dead, in
            // the place of the buy button.
            mOffers.Untrack(view.watchAdButton);
        }
        if (view.watchAdButton) view.watchAdButton->interactable = clickable;
        Tint(view.watchAdTint, view.watchAdColor, shade);
        if (view.buyButton) view.buyButton->gameObject().SetActive(false);
        SetActive(view.bouncingArrow, false);
        if (view.watchAdButton) view.watchAdButton->gameObject().SetActive(true);
    } else {
        Tint(view.buyTint, view.buyColor, 1.0f);
        if (view.buyButton) {
            view.buyButton->interactable = true;
            view.buyButton->gameObject().SetActive(true);
        }
        SetActive(view.bouncingArrow, true);
        if (view.watchAdButton) {
            mOffers.Untrack(view.watchAdButton);
            view.watchAdButton->gameObject().SetActive(false);
        }
        Tint(view.watchAdTint, view.watchAdColor, 1.0f);
    }
}

void SalonUi::WatchAd(Part part) {
    const RvPlacement placement = Placement(part);
    DebugLogger::Log("SalonUi", "WatchAd", "location", placement.location);
    // The part is captured by value because the callback runs after this call's caller may have
    // returned. Nothing in the callback happens unless mOffers runs it.
    mOffers.Watch(placement, [this, part] {
        switch (part) {
            case Part::Interior: OnInteriorUpgradeRewarded.Raise(true, 0); break;
            case Part::Wall: OnWallUpgradeRewarded.Raise(true, 0); break;
            case Part::Floor: OnFloorUpgradeRewarded.Raise(true, 0); break;
        }
        // This follows the event on purpose. A refresh run by a listener still sees the flag unset
        // and may offer the button again; setting the flag, untracking and greying afterwards has
        // the last word.
        PartView& view = View(part);
        RewardSeen(part) = true;
        if (view.watchAdButton) {
            mOffers.Untrack(view.watchAdButton);
            view.watchAdButton->interactable = false;
        }
        Tint(view.watchAdTint, view.watchAdColor, kGreyShade);
    });
}

void SalonUi::WatchAdForInterior() { WatchAd(Part::Interior); }
void SalonUi::WatchAdForWall() { WatchAd(Part::Wall); }
void SalonUi::WatchAdForFloor() { WatchAd(Part::Floor); }

// No price is tested here or in the two methods below: RefreshPart hides the buy button when coins
// are short and disables it at the cap.
void SalonUi::_OnInteriorClicked() {
    DebugLogger::Log("SalonUi", "_OnInteriorClicked");
    OnInteriorUpgradeClicked.Raise();
}

void SalonUi::_OnWallClicked() {
    DebugLogger::Log("SalonUi", "_OnWallClicked");
    OnWallUpgradeClicked.Raise();
}

void SalonUi::_OnFloorClicked() {
    DebugLogger::Log("SalonUi", "_OnFloorClicked");
    OnFloorUpgradeClicked.Raise();
}

void SalonUi::_OnBackClicked() {
    DebugLogger::Log("SalonUi", "_OnBackClicked");
    OnBackClicked.Raise();
}
