// Front door of the interface toolkit: canvases, rect layout, images (sprites, 9-slice, fills,
// rounded panels with shadows), texts, buttons, scroll views, canvas groups, layout groups and
// the interface system. Install with engine::UiSystem::Install(runtime) once per run.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
