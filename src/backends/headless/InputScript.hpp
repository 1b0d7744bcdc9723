#pragma once
#include "engine/Math.hpp"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Runtime;
}

namespace headless {

// Where a scripted action lands.
struct ScriptTarget {
    enum Kind { Screen, World, Object } kind = Screen;
    eng::Vec2 point;  // Screen: pixels, origin bottom left; World: scene units
    std::string path; // Object: "Root/Child/..." in the active scene or the keep-alive set
};

struct ScriptEvent {
    int frame = 0; // applied just before this frame runs (frames count from 1)
    enum Action {
        Press,
        Move,
        Release,
        Back,
        Tap,
        Key,
        KeyDown,
        KeyUp,
        Pad,
        PadDown,
        PadUp,
        Stick,
        Window
    } action = Press;
    ScriptTarget at;
    int finger = -1;  // -1: the mouse; 0 and up: touch fingers
    std::string name; // Key*, Pad*: the key or button; Window: the event
    eng::Vec2 stick;  // Stick: x right, y up, -1..1
};

// A small list of pointer actions at given frames, read from JSON.
class InputScript {
public:
    // Throws std::runtime_error with file, path and reason on bad input.
    static InputScript load(const std::filesystem::path& file);
    static InputScript parse(const std::string& text, const std::string& shownName);

    // Pushes the events of `frame` into the runtime's input.
    void apply(eng::Runtime& runtime, int frame) const;
    int lastFrame() const;
    std::vector<ScriptEvent> events;

private:
    // The events that act in each frame, in file order (a tap acts in two), so a
    // long script costs the same per frame as a short one. Rebuilt when events grow.
    mutable std::map<int, std::vector<std::size_t>> byFrame_;
    mutable std::size_t indexed_ = 0;
};

// Keys and gamepad buttons by their script names; false for an unknown name.
bool scriptKey(const std::string& name, eng::Runtime& runtime, bool down);
bool scriptPadButton(const std::string& name, eng::Runtime& runtime, bool down);

// The screen point of a target; false (with a log line) when an object path finds nothing.
bool resolveTarget(eng::Runtime& runtime, const ScriptTarget& target, eng::Vec2& screen);

} // namespace headless
