#pragma once

namespace pb {

// The gesture thresholds of the gameplay tuning, already scaled for this
// screen (distances by the square or fourth root of the density factor).
// Read at the moment of use, so one place feeds every gesture.
struct GestureThresholds {
    double tapDelay = 0.1;
    int tapMinFrames = 3;
    double tapMaxDistance = 5;
    double pushDelay = 0.4;
    int pushMinFrames = 2;
    double swipeMinLength = 15;
    double swipeMaxLength = 60;
    double swipeMaxDuration = 0.25;
    double swipeMinHitBoxDistance = 25;
    double maxDeltaDistance = 35;
    int maxPointsForWrongGesture = 4;
    // The screen margin in which missed gestures do not count.
    double sideScreenTolerance = 20;

    static GestureThresholds current();
};

// The player's part of the gameplay tuning.
struct HealthTuning {
    int maxHealth = 10;
    double mistakeInvulnerabilityTime = 0.5;

    static HealthTuning current();
};

// The developer switches the stage and the player read where they act.
struct InputSwitches {
    bool noDamage = false;
    bool oneHp = false;
    bool inputLag = false;
    int lagSkipFrames = 6;
    bool drawBounds = false;

    static InputSwitches current();
    // Until the developer switch table is read from its file, the switches live here.
    static void setForNow(const InputSwitches& switches);
};

}  // namespace pb
