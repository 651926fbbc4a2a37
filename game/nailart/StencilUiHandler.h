// The design choice panel of the decoration phase: the player picks stencil, accessories, marble
// painting or free painting; for the stencil it offers the patterns (plain first, the others
// shuffled) and the colours (the requested colour first), for the accessories a base colour and
// the accessory lists. Paid designs show a free (VIP), ticket or video look. Matches with the
// customer's request add to the level's star counter. Lives on the panel object; the decoration
// phase state shows and hides it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/progress/Records.h"
#include "game/services/RewardedVideoOffers.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}
class PlayPhasesConductor;
class StencilStepHandler;

class StencilUiHandler : public engine::Component {
public:
    static constexpr int kColorEntries = 10;
    static constexpr float kGoToColorDelay = 0.1f;
    static constexpr float kFinishDelay = 1.0f;
    static constexpr int kAccessoryCoinPrice = 500;
    static constexpr float kMarbleSlotX = -625.0f;

    // The design tickets in the preference store.
    static constexpr const char* kAccessoryTicket = "openAccessories";
    static constexpr const char* kMarbleTicket = "openMarble";
    static constexpr const char* kPaintingTicket = "FreePainting";

    // State.
    CustomerRequestColorMixTest requestMixingColor;
    int selectedColor = 1;
    int vipSelectedColor = 0;
    int selectedColorIndex = -1;
    int selectedStencilIndex = 0;
    glm::vec3 customerRequestPos{0.0f};
    StencilGradientColor stanColors;
    std::vector<int> randomOption;

    // Scene references.
    std::function<engine::GameObject&(engine::Transform*)> pf_pattern;  // builds one pattern item
    engine::GameObject* pattern_content = nullptr;
    engine::GameObject* color_content = nullptr;  // ten fixed entries
    engine::GameObject* panel_pattern = nullptr;
    engine::GameObject* panel_color = nullptr;
    engine::GameObject* panel_pickers = nullptr;  // the parent of the pickers and accessory lists
    engine::GameObject* panel_accessory = nullptr;
    engine::GameObject* panel_accessory_vip = nullptr;
    engine::GameObject* content_normalAccessories = nullptr;
    engine::GameObject* content_vipAccessories = nullptr;
    engine::GameObject* panel_choices = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> pattern_sprites;
    std::vector<std::shared_ptr<engine::Sprite>> normal_accessoriesIcon;
    std::vector<std::shared_ptr<engine::Sprite>> vip_accessoriesIcon;
    std::vector<std::shared_ptr<engine::Sprite>> tickets;  // 0 accessories, 1 free painting, 2 marble
    std::shared_ptr<engine::Sprite> video;
    engine::GameObject* tab1 = nullptr;
    engine::GameObject* tab2 = nullptr;
    engine::GameObject* customerRequestPanel = nullptr;
    engine::GameObject* customerRequestContent = nullptr;
    std::function<engine::GameObject&(engine::Transform*)> pf_customerRequest;  // one request item
    engine::Transform* accessoryPositionForCustomerRequest = nullptr;
    engine::GameObject* btn_next = nullptr;
    engine::GameObject* ftue_accessories = nullptr;
    engine::GameObject* btn_accessories = nullptr;
    engine::GameObject* btn_vid_accessory = nullptr;
    engine::GameObject* btn_text_accessory = nullptr;
    engine::GameObject* accessories_panle = nullptr;
    engine::GameObject* btn_marblePaint = nullptr;
    engine::GameObject* txt_marbleProgress = nullptr;
    engine::GameObject* img_marbleLock = nullptr;
    engine::GameObject* marble_anim = nullptr;
    engine::GameObject* marlble_ribbon = nullptr;
    engine::GameObject* marble_panle = nullptr;
    engine::GameObject* marblePaintSlot = nullptr;
    engine::GameObject* btn_freePainting = nullptr;
    engine::GameObject* freepainting_panle = nullptr;
    engine::GameObject* freePaintingSlot = nullptr;
    engine::GameObject* acessoryCoinBtn = nullptr;
    engine::GameObject* marbleCoinBtn = nullptr;
    engine::GameObject* paintingCoinBtn = nullptr;
    engine::Handle<engine::GameObject> coins;  // the header's (it may go first when the run ends)
    PlayPhasesConductor* mPlayPhasesControl = nullptr;
    StencilStepHandler* stencilStepHandler = nullptr;
    // Whether the marble and free-painting designs can be started from this panel (their steps
    // exist in the scene); a slot without its design stays hidden.
    bool marbleDesignAvailable = false;
    bool paintingDesignAvailable = false;

    // Raised when the player picks marble painting (its step takes over).
    engine::Event<> MarbleRequested;

    // Button operations.
    void ShowStencilPanel();
    void ShowAccessoryPanel();
    void ShowAcessoryPanelCoins();
    void ChangeTab(int tab_id);
    void SelectPattern(const std::string& text);
    void SelectColor(const std::string& text);
    void SelectAccessories(const std::string& text);
    void SelectVipAccessories(const std::string& text);
    void GoToPickColor();

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    static const RvPlacement kAccessoryPlacement;
    static const RvPlacement kPaintingPlacement;
    static const RvPlacement kMarblePlacement;

private:
    void OpenAccessoryDesign();
    void GetAccessoryPanel();
    void FillAccessoryLists();
    void FillColorList();
    void FillPatternList();
    void SetUpSlots();
    void SetUpMarbleSlot(bool vip);
    void OnPaintingDone();
    void OnAccessoryPlaced();
    void ReportFinished();
    int DrawDistinct(int lo, int hiExclusive);

    RewardedVideoOffers mOffers;
    engine::Subscriptions mHandlerEvents;
    std::vector<engine::Subscription> mButtonClicks;
};
