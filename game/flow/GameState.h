// The top-level states of the game.
#pragma once

#include <cstdint>

enum class GameState : int32_t {
    Hub = 0,
    Play = 1,
    Items = 2,
    Tools = 3,
    Salon = 4,
    Settings = 5,
    Collection = 6,
};

// The member name ("Hub", "Play", ...).
const char* ToString(GameState state);
