#pragma once
#include "engine/Component.hpp"

#include <string>
#include <vector>

// A component that records what is called on it: a spy for bindings and hooks.
struct ProbeTarget : eng::Component {
    std::vector<std::string> calls;
    // Outlives the probe, for what happens as it is destroyed.
    std::vector<std::string>* journal = nullptr;

    void record(std::string call) {
        if (journal) journal->push_back(call);
        calls.push_back(std::move(call));
    }
    void Hit() { record("Hit"); }
    void Flag(bool b) { record(b ? "Flag(true)" : "Flag(false)"); }
    void Count(int n) { record("Count(" + std::to_string(n) + ")"); }
    void awake() override { record("awake"); }
    void start() override { record("start"); }
    void update() override { record("update"); }
    void onDestroy() override { record("onDestroy"); }
};
