#pragma once
// The playback-speed button shared by word cards, slots, the sentence builders, dialogue lines and
// the dress-up clue: a state over the speeds 0.5, 1 and 2 that starts at 1. A press moves to the
// next speed (1 → 2 → 0.5 → 1 …) and hands it to the speech facade, which turns it into the rate
// that every later cloud speech request carries; the widget shows the label and, where it plays
// recorded clips, uses the speed as their pitch.
#include <string>

class SpeedCycle {
public:
    static constexpr float SPEEDS[3] = {0.5f, 1.0f, 2.0f};

    // Index 1, speed 1.
    SpeedCycle() = default;
    // A state that starts at a speed of its own (a dialogue line keeps the speed, not the index);
    // a speed outside the table counts as 1.
    static SpeedCycle AtSpeed(float speed);

    float Speed() const { return SPEEDS[index_]; }
    int Index() const { return index_; }
    std::string Label() const { return LabelFor(Speed()); }

    // Moves to the next speed, passes it to GameManager::Instance()->Tts()->SetSpeed when both
    // exist, and returns it.
    float Press();
    void Reset() { index_ = 1; }

    // "x1" for 1, "x.5" for 0.5, "x2" for 2.
    static std::string LabelFor(float speed);

private:
    int index_ = 1;
};
