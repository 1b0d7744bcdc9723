#pragma once
#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Image;
class Text;
} // namespace eng

// A question a reader answers and a small child cannot, asked before anything
// that leaves the game or is a grown-up's to decide (store and web links,
// quitting, consent, the language, the parents' corner, a rewarded video).
// Lives on the game manager's object, so every scene has it; content/config.json's
// "grownUpGate": false switches it off, and then every action goes on at once.
//
// It asks for four different numbers of 0..9 in words, to be tapped in that
// order on ten number buttons. Any other tap closes it, and after such a miss it
// only says "wait" for a while (longer after each miss) before it asks again.
class GrownUpGate : public eng::Component {
public:
    eng::GameObject* panel = nullptr; // shown while a question is asked; catches every touch under it
    eng::Text* question = nullptr;
    eng::GameObject* pad = nullptr;                  // the number buttons: hidden while the gate makes one wait
    eng::GameObject* waitSign = nullptr;             // shown instead of them
    std::vector<eng::Image*> dots;                   // one per number: lit as it is tapped right
    eng::Color dotColor{0.55f, 0.57f, 0.62f, 0.55f}; // tints the dot's picture
    eng::Color dotDoneColor{1, 1, 1, 1};
    // A string id whose "{first}", "{second}", "{third}" and "{fourth}" are the words for
    // the numbers asked for, the texts of numberIdPrefix + n ("num_7": "seven").
    std::string questionId = "gate_sequence";
    std::string waitId = "gate_wait"; // shown instead while the gate makes one wait
    std::string numberIdPrefix = "num_";
    eng::AudioClip titleVoice; // said as the panel opens, so a child knows to fetch someone

    static constexpr int kDigits = 10; // buttons 0..9
    static constexpr int kAsked = 4;
    float firstWait = 5;    // seconds of real time after a first miss
    float longestWait = 60; // the wait doubles with each miss in a row, up to this

    // Runs `pass` once a grown-up has answered; at once when the gate is off
    // or the game has none. `requester` must still exist by then, or nothing runs.
    static void ask(eng::Component& requester, std::function<void()> pass);
    // The gate of the running game, if any.
    static GrownUpGate* find(eng::Runtime& runtime);

    // Number buttons 0..9: the next number asked for moves the question on (the
    // last lets the action go on); any other closes it, drops the action and
    // makes the next question wait.
    void Answer(int number);
    // The close button (and the back key, through the menu): nothing happens.
    void Close();

    // What config.json says, read at the first question; setOn replaces it for this run.
    bool isOn();
    void setOn(bool on) { on_ = on; }
    bool isOpen() const;
    // Open, but still waiting after a miss: no question is asked yet.
    bool isWaiting() const { return isOpen() && waiting_; }
    // The numbers asked for, in order, and how many are tapped; all 0 while closed.
    const std::array<int, kAsked>& asked() const { return asked_; }
    int answered() const { return step_; }
    // Seconds of real time before a question can be asked again.
    float waitLeft() const;

    void awake() override;
    void update() override;

private:
    void open(eng::Component& requester, std::function<void()> pass);
    void newQuestion();
    void showProgress();
    void shut(int clickSound);
    void forget();

    std::optional<bool> on_;
    bool open_ = false;
    bool waiting_ = false;
    std::array<int, kAsked> asked_{};
    int step_ = 0;
    int misses_ = 0;       // since the last right answer, in this run
    double waitUntil_ = 0; // real time
    std::function<void()> pass_;
    eng::ObjectId requester_ = 0;
};
