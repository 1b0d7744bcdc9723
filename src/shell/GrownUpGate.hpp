#pragma once
#include "engine/Audio.hpp"
#include "engine/Component.hpp"

#include <functional>
#include <optional>
#include <string>

namespace eng {
class Text;
}

// A question a reader answers and a small child cannot, asked before anything
// that leaves the game (store and web links, quitting). Lives on the game
// manager's object, so every scene has it; content/config.json's
// "grownUpGate": false switches it off, and then every action goes on at once.
class GrownUpGate : public eng::Component {
public:
    eng::GameObject* panel = nullptr; // shown while a question is asked; catches every touch under it
    eng::Text* question = nullptr;
    // A string id whose "{number}" is the word for the number n asked for, the
    // text of the id numberIdPrefix + n ("num_7": "seven").
    std::string questionId = "gate_question";
    std::string numberIdPrefix = "num_";
    eng::AudioClip titleVoice; // said as the panel opens, so a child knows to fetch someone

    static constexpr int kNumbers = 9;

    // Runs `pass` once a grown-up has answered; at once when the gate is off
    // or the game has none. `requester` must still exist by then, or nothing runs.
    static void ask(eng::Component& requester, std::function<void()> pass);
    // The gate of the running game, if any.
    static GrownUpGate* find(eng::Runtime& runtime);

    // Number buttons 1..9: the right one lets the action go on; any other
    // closes the question and the action is dropped.
    void Answer(int number);
    // The close button (and the back key, through the menu): nothing happens.
    void Close();

    // What config.json says, read at the first question; setOn replaces it for this run.
    bool isOn();
    void setOn(bool on) { on_ = on; }
    bool isOpen() const;
    int asked() const { return number_; } // the number asked for; 0 while closed

    void awake() override;
    void update() override;

private:
    void open(eng::Component& requester, std::function<void()> pass);
    void shut(int clickSound);

    std::optional<bool> on_;
    int number_ = 0;
    std::function<void()> pass_;
    eng::ObjectId requester_ = 0;
};
