/*
 * Logs each hub press by name, then raises the matching event, so the log line is already written
 * when a listener runs. No method checks, filters or remembers a press: two quick presses log
 * twice and raise the event twice.
 */
#include "game/hub/HubUiEvents.h"

#include "game/base/DebugLogger.h"

void HubUiEvents::PlayClicked() {
    DebugLogger::Log("HubUiEvents", "PlayClicked");
    OnPlayClicked.Raise();
}

void HubUiEvents::NailShapesClicked() {
    DebugLogger::Log("HubUiEvents", "NailShapesClicked");
    OnNailShapesClicked.Raise();
}

void HubUiEvents::ToolsClicked() {
    DebugLogger::Log("HubUiEvents", "ToolsClicked");
    OnToolsClicked.Raise();
}

void HubUiEvents::SalonClicked() {
    DebugLogger::Log("HubUiEvents", "SalonClicked");
    OnSalonClicked.Raise();
}

void HubUiEvents::SettingsClicked() {
    DebugLogger::Log("HubUiEvents", "SettingsClicked");
    OnSettingsClicked.Raise();
}

void HubUiEvents::CollectionClicked() {
    DebugLogger::Log("HubUiEvents", "CollectionClicked");
    OnCollectionClicked.Raise();
}

void HubUiEvents::VipSkipped() {
    DebugLogger::Log("HubUiEvents", "VipSkipped");
    OnVipSkipped.Raise();
}
