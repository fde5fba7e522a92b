/*
 * Feeds synthetic mouse, keyboard and controller events into SDL's queue and then runs frames, so
 * a menu reacts to them through its usual input path. Click, Drag, Key and Pad call advance
 * between events, so it must be set first: an empty std::function throws when called. KeyEvent
 * only queues its event and leaves the frames to the caller. Focus reads back which object the
 * event system has selected.
 */
#pragma once
#include <functional>
#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace qxtest {

// Player input for menu scenarios, through SDL's own event queue.
struct MenuTestInput {
    // Frames the caller's engine forward.
    std::function<void(int frames)> advance;
    // Flips y between the engine's upward axis and SDL's downward one: with 180, a point at y 30
    // is sent as 150.
    int screenHeight = 180;

    // A mouse click at the centre of a selectable, as SDL reports it (window points, y down).
    bool Click(qe::GameObject* go) const {
        // A null object, one without a Selectable or one inactive in the hierarchy gives false,
        // with no event sent and no frame run. True says only that the events were queued, not
        // that anything responded.
        auto* s = go ? go->GetComponent<qe::Selectable>() : nullptr;
        if (!s || !go->activeInHierarchy()) return false;
        glm::vec2 at = s->screenRect().center();
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = static_cast<int>(at.x);
                e.motion.y = screenHeight - static_cast<int>(at.y);
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = static_cast<int>(at.x);
                e.button.y = screenHeight - static_cast<int>(at.y);
            }
            SDL_PushEvent(&e);
            advance(2);
        }
        return true;
    }
    // A mouse drag from one screen point to another (y up), in even steps.
    void Drag(glm::vec2 from, glm::vec2 to, int steps) const {
        auto send = [&](Uint32 type, glm::vec2 at) {
            SDL_Event e{};
            e.type = type;
            int x = static_cast<int>(at.x), y = screenHeight - static_cast<int>(at.y);
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = x;
                e.motion.y = y;
                e.motion.state = SDL_BUTTON_LMASK;
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = x;
                e.button.y = y;
            }
            SDL_PushEvent(&e);
            advance(1);
        };
        send(SDL_MOUSEMOTION, from);
        send(SDL_MOUSEBUTTONDOWN, from);
        // From x 10 to x 50 in 4 steps the moves land on 20, 30, 40 and 50. With 0 steps the loop
        // is skipped, so nothing is divided by zero and the release comes straight at the end
        // point.
        for (int i = 1; i <= steps; ++i) send(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        send(SDL_MOUSEBUTTONUP, to);
    }
    // One key going down or up, as the keyboard reports it.
    static void KeyEvent(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
    // Press and release get a frame each, so they are not handled in the same one; with the three
    // after them a key takes 5 frames.
    void Key(SDL_Keycode key) const {
        for (bool down : {true, false}) {
            KeyEvent(key, down);
            advance(1);
        }
        advance(3);
    }
    void Pad(SDL_GameControllerButton button) const {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.which = 0;
            e.cbutton.button = static_cast<Uint8>(button);
            e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
            advance(1);
        }
        advance(3);
    }
    // An empty string stands both for no event system and for nothing selected.
    static std::string Focus() {
        auto* events = qe::EventSystem::current();
        qe::GameObject* go = events ? events->selectedGameObject() : nullptr;
        return go ? go->name : std::string();
    }
};

}  // namespace qxtest
