/*
 * Keeps the coin text in step with Progress through a currency subscription taken in Awake and
 * dropped in OnDestroy, so no callback outlives the component.
 */
#include "game/hub/HeaderUi.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/progress/Progress.h"

void HeaderUi::Awake() {
    Refresh();
    mCurrencySub = Progress::Instance().OnCurrencyChanged.Subscribe([this] { Refresh(); });
}

void HeaderUi::OnDestroy() { mCurrencySub.Reset(); }

void HeaderUi::Refresh() {
    if (mCurrencyText) mCurrencyText->SetText(std::to_string(Progress::Instance().ShownCurrency()));
}
