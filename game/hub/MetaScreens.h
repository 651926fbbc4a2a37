// Builders of the hub's full screens other than the hub screen itself: tools, settings and
// collection. Used by BuildHubScreens only; each makes its screen under `parent`, hidden states
// are the states' business.
#pragma once

namespace engine {
class Transform;
}

class CollectionUi;
class SettingsUi;
class ToolsUi;

namespace MetaScreens {
ToolsUi& BuildTools(engine::Transform* parent);
SettingsUi& BuildSettings(engine::Transform* parent);
CollectionUi& BuildCollection(engine::Transform* parent);
}  // namespace MetaScreens
