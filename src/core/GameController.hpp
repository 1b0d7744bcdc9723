#pragma once

// Flags that the levels share across scenes. Not a component: it has no instances.
struct GameController {
    GameController() = delete;
    static inline int Counter = 0;        // step of the current level's task
    static inline bool stop = false;      // an item is held by the finger
    static inline bool isRate_US = false; // dragging allowed for tools and the horse house
};
