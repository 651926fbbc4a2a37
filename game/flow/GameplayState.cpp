/*
 * Plays one level from entry to record. OnEnter dresses the scene and, after a short delay, starts
 * the play phases; their completion event leads to OnAllPhasesComplete, which moves on to the
 * reward phases and writes the result. The rewards' own event then leads to OnRewardsComplete,
 * which schedules a VIP level if one is due and leaves for the salon or the hub. Progress carries
 * the level number and the VIP flags between these steps, so their order matters.
 */
#include "game/flow/GameplayState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameFlowConductor.h"
#include "game/flow/PlayPhasesControl.h"
#include "game/flow/RewardPhasesControl.h"
#include "game/progress/Progress.h"
#include "game/services/VeskAnalyticsManager.h"
#include "game/base/DebugLogger.h"
#include "game/services/VeskManager.h"
#include "game/stage/CameraRig.h"
#include "game/base/Switches.h"

namespace {

// Colours a model's skin: its own mesh, or that of its child "Hand".
void Tint(engine::GameObject* obj, glm::vec4 color) {
    if (!obj) return;
    auto* r = obj->GetComponent<engine::MeshRenderer>();
    if (!r)
        if (engine::Transform* hand = obj->transform().Find("Hand")) r = hand->gameObject().GetComponent<engine::MeshRenderer>();
    if (r)
        if (auto m = r->material()) m->SetColor("_Color", color);
}
}  // namespace

void GameplayState::Awake() {
    mGameFlow = gameObject().GetComponent<GameFlowConductor>();
    mStateMachine = std::make_unique<StateMachine<PlayState>>(std::initializer_list<std::pair<PlayState, State*>>{
        {PlayState::PlayPhases, mPlayPhasesControl},
        {PlayState::RewardPhases, mRewardPhasesControl},
    });
    if (mPlayPhasesControl)
        mSubscriptions += mPlayPhasesControl->OnAllPhasesComplete.Subscribe([this] { OnAllPhasesComplete(); });
    if (mRewardPhasesControl)
        mSubscriptions += mRewardPhasesControl->OnRewardsComplete.Subscribe([this] { OnRewardsComplete(); });
    // The milestone known at start-up is the baseline that OnRewardsComplete compares with to
    // notice a new one.
    lastMilstone = Progress::Instance().CurrentMilestone();
}

void GameplayState::OnDestroy() { mSubscriptions.Clear(); }

void GameplayState::OnEnter() {
    ++enterCount;
    Progress& p = Progress::Instance();
    FadeInEffect();
    SetActive(coinsObj, false);
    CameraRig::SetDefaultBlendTime(mainCamera, 0.0f);

    auto& rs = engine::RenderSettings::Get();
    rs.ambientMode = engine::AmbientMode::Flat;
    rs.ambientLight = kAmbientLight;

    SetActive(handModel2, false);
    SetActive(handModel1, true);
    if (!skinColor.empty()) {
        // The clamp keeps a saved or drawn skin number inside the list: with six colours, 7
        // becomes 5 and -1 becomes 0.
        const size_t skin = static_cast<size_t>(std::clamp<int32_t>(p.skinColorForNextCharacter, 0,
                                                                     static_cast<int32_t>(skinColor.size()) - 1));
        if (handModel1)
            if (engine::Transform* hand = handModel1->transform().Find("Hand")) Tint(&hand->gameObject(), skinColor[skin]);
        Tint(handModelAllFingers, skinColor[skin]);
    }

    if (background && !bgColor.empty()) {
        // A VIP level takes the last colour. Ordinary levels use the counter, which wraps before
        // reaching that entry: with five colours it runs 0, 1, 2, 3 and back to 0. It also
        // advances on a VIP level.
        const size_t index = p.IS_VIP_LEVEL() ? bgColor.size() - 1
                                              : static_cast<size_t>(bg_colorCntr) % bgColor.size();
        if (auto m = background->sharedMaterial()) m->SetColor("_Color", bgColor[index]);
    }
    ++bg_colorCntr;
    if (bg_colorCntr >= static_cast<int32_t>(bgColor.size()) - 1) bg_colorCntr = 0;

    Invoke("StartLevel", kStartDelay, [this] {
        SwitchPlayState(PlayState::PlayPhases);
        SetActive(gamePlayScene, true);
    });
}

void GameplayState::OnExit() {
    // Leaving within the start delay must drop the pending call, or the play phases would begin
    // and the scene would appear under another top-level state.
    CancelInvoke("StartLevel");
    SetActive(gamePlayScene, false);
}

bool GameplayState::OnBackButtonPressed() {
    State* current = mStateMachine ? mStateMachine->GetCurrentState() : nullptr;
    return current ? current->OnBackButtonPressed() : false;
}

void GameplayState::FadeInEffect() { SetActive(fadeIn, true); }

void GameplayState::SwitchPlayState(PlayState state) {
    DebugLogger::Log("GameplayState", "SwitchPlayState", "playState", ToString(state));
    mCurrentPlayState = state;
    mStateMachine->SwitchState(state);
}

void GameplayState::OnAllPhasesComplete() {
    Progress& p = Progress::Instance();
    DebugLogger::Log("GameplayState", "OnAllPhasesComplete", "level", p.CurrentLevel());
    // Reported before the record changes below, because the parameters are read from the current
    // level and VIP numbers.
    if (p.IS_VIP_LEVEL())
        VeskAnalyticsManager::LogCustomEvent("vipLevelCompleted", PlayPhasesControl::VipMissionParameters());
    else
        VeskAnalyticsManager::MissionCompleted(PlayPhasesControl::MissionParameters());

    SwitchPlayState(PlayState::RewardPhases);

    if (p.IS_VIP_LEVEL()) {
        // A VIP level is an extra one: the level number stays as it is. IS_VIP_PROGRESS stays set
        // during the reward screens and is cleared in OnRewardsComplete.
        p.SetCurrentLevel(p.CurrentLevel());
        p.SetIS_VIP_LEVEL(false);
        p.SetIS_VIP_SPAWNED(false);
        p.SetIS_VIP_PROGRESS(true);
        wasVipLevel = true;
    } else {
        p.SetCurrentLevel(p.CurrentLevel() + 1);
        if (p.MarblePaintProgress() >= 3) {
            p.SetIsMarbleAvailable(true);
            p.SetMarblePaintProgress(p.MarblePaintProgress() + 1);
        } else if (p.IsMarbleAvailable()) {
            p.SetIsMarbleAvailable(false);
        } else {
            // Counting from 0, the third ordinary level brings the progress to 3 and makes the
            // marble available.
            p.SetMarblePaintProgress(p.MarblePaintProgress() + 1);
            if (p.MarblePaintProgress() >= 3) p.SetIsMarbleAvailable(true);
        }
    }
    // Finishing level 105 gives 106, which wraps to level 1 of the next cycle. The last spawn
    // level must go to 0 with it: the hub spawns a customer only when that number is below the
    // current level, and 105 would block this until the new cycle passed it.
    if (p.CurrentLevel() > kLevelsPerCycle) {
        p.SetCurrentLevel(1);
        p.SetLastLevelOfCharacterSpawn(0);
        p.SetLevelMultiplier(p.LevelMultiplier() + 1);
    }
    // The level's coins go into the record with its advance, and both reach the disk now: a stop
    // anywhere in the reward screens keeps the level and its pay together.
    if (mRewardPhasesControl) mRewardPhasesControl->PayFinishedLevel();
    p.SaveNow();
    OnLevelRecorded.Raise();
}

void GameplayState::OnRewardsComplete() {
    Progress& p = Progress::Instance();
    if (wasVipLevel) p.SetIS_VIP_PROGRESS(false);
    // The level has already advanced here, so the digit belongs to the level to come: 3, 7, 13, 17
    // and so on. A VIP level does not advance the number, so without the wasVipLevel test
    // finishing the one at level 3 would schedule another at once. The offer also needs a reward
    // ad that is ready.
    const int32_t digit = p.CurrentLevel() % 10;
    if (!wasVipLevel && (digit == 3 || digit == 7) && VeskManager::Instance().IsRewardAdReady()) {
        p.SetCurrentVipLevel(p.CurrentVipLevel() + 1);
        p.SetIS_VIP_LEVEL(true);
        p.SetIS_VIP_SPAWNED(false);
    }
    wasVipLevel = false;

    if (!mGameFlow) return;
    // A new milestone leads to the salon once; storing it sends the following levels back to the
    // hub until the next one.
    if (lastMilstone < p.CurrentMilestone()) {
        FadeInEffect();
        CameraRig::SetDefaultBlendTime(mainCamera, 1.2f);
        lastMilstone = p.CurrentMilestone();
        mGameFlow->_SwitchState(GameState::Salon);
    } else {
        CameraRig::SetDefaultBlendTime(mainCamera, 0.1f);
        mGameFlow->_SwitchState(GameState::Hub);
    }
}
