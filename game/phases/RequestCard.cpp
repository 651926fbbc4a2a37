#include "game/phases/RequestCard.h"

#include <algorithm>

#include "engine/anim/Ease.h"
#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/assets/GuideSprites.h"
#include "game/assets/Palette.h"
#include "game/assets/UiSprites.h"
#include "game/uikit/UiKit.h"
#include "game/progress/Progress.h"
#include "game/progress/ProgressUtils.h"

namespace {
using glm::vec2;
using glm::vec4;

// Canvas units (1080 x 1920 reference). The card's centre below the step bar, over the hand;
// the badge in the top right corner, below the step bar and the coin counter.
constexpr vec2 kCardSize{820, 430};
constexpr vec2 kCardCentre{0, -615};  // from the top centre
constexpr vec2 kBadgeSize{180, 180};
constexpr vec2 kBadgeCorner{-20, -296};  // its top right corner from the canvas's top right, clear of the steps' progress cards
constexpr float kBadgePop = 0.25f;
// Over the steps' panels (powder sheets 25, design panel 30, marble windows 40), under the gesture
// hints' hand and the coin counter.
constexpr int kRequestOrder = 41;

engine::GameObject& Go(engine::RectTransform& rt) { return rt.gameObject(); }

engine::CanvasGroup* GroupOf(engine::RectTransform* rt) { return rt ? rt->gameObject().GetComponent<engine::CanvasGroup>() : nullptr; }

engine::CanvasGroup& Passive(engine::GameObject& go) {
    auto& group = go.AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    group.blocksRaycasts = false;
    return group;
}
}  // namespace

RequestCard& BuildRequestCard() {
    auto& canvas = UiKit::MakeCanvas("RequestCard", kRequestOrder);
    canvas.gameObject().SetActive(false);
    auto& root = *canvas.gameObject().GetComponent<engine::RectTransform>();
    auto& self = Go(root).AddComponent<RequestCard>();

    // The card: a ribbon saying what it is, the customer on the left, her request in a bubble.
    auto& card = UiKit::Element("card", &root.transform(), {0.5f, 1.0f}, kCardSize);
    card.pivot = {0.5f, 0.5f};
    card.anchoredPosition = kCardCentre;
    Passive(Go(card));
    auto& face = UiKit::Panel(card, Palette::Cream, 64, true);
    face.borderWidth = 8;
    face.borderColor = Palette::PinkLight;
    face.raycastTarget = false;
    auto& ribbon = UiKit::Element("ribbon", &card.transform(), {0.5f, 1.0f}, {560, 100}, {0, 44});
    auto& ribbonFace = UiKit::Panel(ribbon, Palette::Pink, 50, true);
    ribbonFace.borderWidth = 5;
    ribbonFace.borderColor = Palette::White;
    ribbonFace.raycastTarget = false;
    UiKit::Label(UiKit::Fill("text", &ribbon.transform(), {30, 30, 8, 8}), UiKit::Text("request_title", "Your customer asks for"),
                 {.size = 50, .color = Palette::White, .outline = Palette::PinkDark, .outlineWidth = 3})
        .wrap = false;
    auto& portrait = UiKit::Element("portrait", &card.transform(), {0.0f, 0.5f}, {270, 270}, {40, -6});
    self.portrait = &UiKit::Picture(portrait, nullptr);
    auto& bubble = UiKit::Element("bubble", &card.transform(), {1.0f, 0.5f}, {360, 320}, {-40, 14});
    UiKit::Picture(bubble, UiSprites::Bubble());
    auto& pic = UiKit::Element("picture", &bubble.transform(), {0.5f, 0.5f}, {220, 220}, {12, 22});
    self.picture = &UiKit::Picture(pic, nullptr);
    auto& chip = UiKit::Fill("gloss", &pic.transform());
    self.pictureChip = &UiKit::Picture(chip, UiSprites::MixingGloss());
    auto& caption = UiKit::Element("caption", &card.transform(), {1.0f, 0.0f}, {420, 70}, {-10, 22});
    self.caption = &UiKit::Label(caption, "", {.size = 50, .color = Palette::Plum});
    self.caption->wrap = false;
    self.card = &card;

    // The badge: the request on a small cream tile, the customer's face on its corner.
    auto& badge = UiKit::Element("badge", &root.transform(), {1.0f, 1.0f}, kBadgeSize, kBadgeCorner);
    Passive(Go(badge));
    auto& tile = UiKit::Panel(badge, Palette::Cream, 50, true);
    tile.borderWidth = 6;
    tile.borderColor = Palette::PinkLight;
    tile.raycastTarget = false;

    auto& badgePic = UiKit::Fill("picture", &badge.transform(), {22, 22, 22, 22});
    self.badgePicture = &UiKit::Picture(badgePic, nullptr);
    auto& face2 = UiKit::Element("portrait", &badge.transform(), {0.0f, 0.0f}, {88, 88}, {-24, -20});
    self.badgePortrait = &UiKit::Picture(face2, nullptr);
    self.badge = &badge;

    Go(card).SetActive(false);
    Go(badge).SetActive(false);
    return self;
}

std::shared_ptr<engine::Sprite> RequestCard::requestPicture() const { return picture ? picture->sprite : nullptr; }

void RequestCard::OnEnable() {
    mStage = Stage::Waiting;
    mTime = mFlyStart = mDockedAt = 0.0f;
    if (card) Go(*card).SetActive(false);
    if (badge) Go(*badge).SetActive(false);
    Fill();
}

void RequestCard::Fill() {
    Progress& p = Progress::Instance();
    const CustomerRequestColorMixTest request = p.GetNextCustomerRequestColorMixTest();
    std::shared_ptr<engine::Sprite> sprite;
    vec4 tint(1.0f);
    bool mixing = false;
    mName.clear();
    // The same picture the hub's bubble shows: the first part of the request that applies.
    if (request.isNailInRequest) {
        sprite = engine::Resources::Load<engine::Sprite>("Prefab/CustomerRequestNails/" + std::string(ToString(request.nailShape)));
        mName = UiKit::Format(UiKit::Text("request_nail", "{0} nails"), {ProgressUtils::GetLocalisedName(ToString(request.nailShape))});
    } else if (request.isPowderInRequest) {
        sprite = engine::Resources::Load<engine::Sprite>("Prefab/PowderTins/" + std::string(ToString(request.powder)));
        mName = UiKit::Format(UiKit::Text("request_powder", "{0} powder"), {ProgressUtils::GetLocalisedName(ToString(request.powder))});
    } else if (request.isAccessoryInRequest) {
        sprite = engine::Resources::Load<engine::Sprite>("Prefab/CustomerRequestAccessory/" + std::string(ToString(request.accessory)));
        mName = UiKit::Text("request_charm", "This charm");
    } else if (request.isMixingColorRequest) {
        sprite = UiSprites::MixingBlob();
        mixing = true;
        if (auto goal = mixingGoal ? mixingGoal() : std::nullopt) tint = *goal;
        mName = UiKit::Text("request_mix", "Mix this colour");
    }
    if (picture) {
        picture->sprite = sprite;
        picture->color = tint;
    }
    if (pictureChip) pictureChip->gameObject().SetActive(mixing);
    if (badgePicture) {
        badgePicture->sprite = sprite;
        badgePicture->color = tint;
    }
    if (caption) caption->SetText(mName);

    std::shared_ptr<engine::Sprite> face;
    if (p.IS_VIP_LEVEL()) {
        face = UiSprites::VipHead();
    } else {
        // Her hair and top as she sat in the salon (a new player's first customer has none yet);
        // her skin always as the hand the player works on.
        CustomerLook look;
        if (auto seated = customerLook ? customerLook() : std::nullopt) look = *seated;
        if (!skinColors.empty())
            look.skin = skinColors[static_cast<size_t>(std::clamp(p.skinColorForNextCharacter, 0, static_cast<int>(skinColors.size()) - 1))];
        face = GuideSprites::CustomerPortrait(look.skin, look.hair, look.top);
    }
    if (portrait) portrait->sprite = face;
    if (badgePortrait) badgePortrait->sprite = face;
}

void RequestCard::Place(float t) {
    // t: 0 the card at home, 1 the card shrunk into the badge's place.
    if (!card) return;
    const vec2 home = kCardCentre;
    const vec2 dock = vec2(540.0f, 0.0f) + kBadgeCorner - kBadgeSize * 0.5f;  // the badge's centre from the top centre
    const float e = engine::Evaluate(engine::Ease::InOutCubic, t);
    card->anchoredPosition = glm::mix(home, dock, e);
    const float s = glm::mix(1.0f, kBadgeSize.x / kCardSize.x, e);
    card->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
}

void RequestCard::Update() {
    mTime += engine::Time::DeltaTime();
    const float shownAt = kDelay, flyAt = kDelay + kPopSeconds + kShowSeconds;
    engine::CanvasGroup* cardGroup = GroupOf(card);
    if (mStage == Stage::Waiting && mTime >= shownAt) {
        mStage = Stage::Shown;
        if (card) Go(*card).SetActive(true);
        Place(0.0f);
    }
    if (mStage == Stage::Shown) {
        const float t = std::clamp((mTime - shownAt) / kPopSeconds, 0.0f, 1.0f);
        const float s = glm::mix(0.7f, 1.0f, engine::Evaluate(engine::Ease::OutBack, t));
        if (card) card->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
        if (cardGroup) cardGroup->alpha = std::min(1.0f, t * 1.5f);
        // A player who starts work has read enough: the card makes way at her first touch.
        if (mTime >= flyAt || engine::Input::GetPointerDown()) {
            mStage = Stage::Flying;
            mFlyStart = mTime;
        }
    }
    if (mStage == Stage::Flying) {
        const float t = std::clamp((mTime - mFlyStart) / kFlySeconds, 0.0f, 1.0f);
        Place(t);
        if (cardGroup) cardGroup->alpha = 1.0f - engine::Evaluate(engine::Ease::InQuad, t);
        if (t >= 1.0f) {
            mStage = Stage::Docked;
            mDockedAt = mTime;
            if (card) Go(*card).SetActive(false);
        }
    }
    if (mStage == Stage::Docked && badge) {
        // One picture of the request at a time: a step showing its own, the badge steps aside.
        const bool free = std::none_of(stepBadges.begin(), stepBadges.end(),
                                       [](engine::GameObject* b) { return b && b->activeInHierarchy(); });
        if (Go(*badge).activeSelf() != free) Go(*badge).SetActive(free);
        const float t = std::clamp((mTime - mDockedAt) / kBadgePop, 0.0f, 1.0f);
        const float s = glm::mix(0.6f, 1.0f, engine::Evaluate(engine::Ease::OutBack, t));
        badge->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
    }
}
