/*
 * Turns the state of pointer button 0 into one of three branches per frame: press, hold or
 * release. A press records both stored positions, a held frame measures its step from
 * _lastMousePos and then moves it on, and a release records the end. In each branch the
 * per-instance callback runs before the class-wide event, and both run inside Update.
 */
#include "game/phases/InputManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"
#include "game/base/DebugLogger.h"

InputManager* InputManager::inst = nullptr;

engine::Event<glm::vec2>& InputManager::MouseDragStarted() {
    static engine::Event<glm::vec2> event;
    return event;
}

engine::Event<glm::vec2>& InputManager::MouseDragged() {
    static engine::Event<glm::vec2> event;
    return event;
}

engine::Event<glm::vec2>& InputManager::MouseDragEnded() {
    static engine::Event<glm::vec2> event;
    return event;
}

void InputManager::Awake() {
    if (inst && inst != this) {
        DebugLogger::Log("InputManager", "More then one InputManager was created, destroying duplicates");
        // Update tests this flag, so a duplicate raises nothing even if it gets a frame before its
        // removal.
        mIsDuplicate = true;
        engine::Destroy(&gameObject());
        return;
    }
    inst = this;
    if (auto* rt = engine::Runtime::Current()) rt->scene().DontDestroyOnLoad(gameObject());
}

void InputManager::OnDestroy() {
    // A duplicate going away must leave the real instance's pointer alone.
    if (inst == this) inst = nullptr;
}

void InputManager::Update() {
    if (mIsDuplicate) return;
    if (engine::Ui::IsPointerOverUi()) return;
    const glm::vec2 position = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        _lastMousePos = position;
        _startMousePos = position;
        if (IS_READY_TO_MOVE && OnClickCallback.ListenerCount() > 0) OnClickCallback.Raise(position);
        MouseDragStarted().Raise(position);
    } else if (engine::Input::GetMouseButton(0)) {
        if (IS_READY_TO_MOVE && OnDragCallback.ListenerCount() > 0) OnDragCallback.Raise(position);
        // At least 1, so the division is defined. With a height of 1000, x going from 400 to 450
        // gives -0.05.
        const float h = static_cast<float>(std::max(1, engine::Screen::Height()));
        MouseDragged().Raise(glm::vec2((_lastMousePos.x - position.x) / h, (_lastMousePos.y - position.y) / h));
        _lastMousePos = position;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        if (IS_READY_TO_MOVE && OnClickEndCallback.ListenerCount() > 0) OnClickEndCallback.Raise(position);
        _lastMousePos = position;
        MouseDragEnded().Raise(position);
    }
}
