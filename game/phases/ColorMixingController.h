// The colour-mixing rules: the colour of each powder, the mix of a list of colours (their plain
// average), every combination of up to four powders, the random goal the customer asks for
// (drawn among the player's unlocked powders) and the goal as shown (a touch less saturated).
// One instance, kept across scene loads (a second one removes itself); main thread only.
// The powder step's palette and brush (the rest of colour mixing) build on this.
#pragma once

#include <map>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "game/progress/Enums.h"

// One mix: its colour, and the powders it was made of with their colours (same order).
struct MixedColorResult {
    glm::vec4 ResultingColor{1.0f};
    std::vector<Powder> MixedPowders;
    std::vector<glm::vec4> MixedPowdersColors;
};

class ColorMixingController : public engine::Component {
public:
    // The live controller, or nullptr.
    static ColorMixingController* Instance();
    // The colour of every powder (alpha 1).
    static const std::map<Powder, glm::vec4>& colorMap();

    MixedColorResult currentMixedColorResult;  // the current goal
    glm::vec4 ActiveMixColor{1.0f};            // the player's current mix
    glm::vec4 MixColorGoal{1.0f};              // the goal's colour

    // The powder's colour, or opaque white for a powder without one.
    static glm::vec4 GetColor(Powder type);
    // The component-wise mean; opaque black for an empty list. `print` has no effect.
    static glm::vec4 MixColors(const std::vector<glm::vec4>& colors, bool print = false);
    // Every combination of distinct entries of `powders`: of exactly n entries for n = 1..4, of
    // every size from 1 to 4 for n = 0, in index order.
    static std::vector<MixedColorResult> GenerateAllPossibleColorCombinations(const std::vector<Powder>& powders,
                                                                             int numberOfColorsInMix);
    // One combination of `numberOfColorsInMix` drawn uniformly (engine::Random). A count above 4,
    // or a list without such a combination, is an error: logged, and an empty result (opaque
    // blue, no powders) comes back.
    static MixedColorResult GetRandomColorFromCombinations(const std::vector<Powder>& powders, int numberOfColorsInMix);
    // The unlocked powders, in enumeration order.
    static std::vector<Powder> GetAllUnlockedPowders();
    // A new goal: min(4, unlocked) different unlocked powders mixed. Sets MixColorGoal.
    MixedColorResult CreateNewRandomColorGoal();
    // The goal as shown to the player: its colour desaturated by 0.05.
    glm::vec4 GetCurrentColorGoal() const;
    // The colours of the goal's powders.
    const std::vector<glm::vec4>& GetCurrentColorsGoal() const { return currentMixedColorResult.MixedPowdersColors; }
    // The colour with its saturation lowered by `desaturationAmount` (clamped to 0..1), alpha 1.
    static glm::vec4 DesaturateColor(glm::vec4 originalColor, float desaturationAmount);
    void SetActiveMixColor(glm::vec4 color) { ActiveMixColor = color; }
    // The match of a mix with its goal: the squared distance of the two RGBA colours is below
    // 1e-10 (equal within 1e-5 per channel). Both are plain averages of table colours, so a mix
    // matches when it holds the goal's powders once each, in any order.
    static bool IsSameColor(glm::vec4 mix, glm::vec4 goal);

    void Awake() override;
    void OnDestroy() override;
};
