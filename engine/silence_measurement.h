#pragma once
// CSilenceMeasurement: the measurement of the background level (silence) while it runs: its start and
// the current time in s.
struct CSilenceMeasurement {
    int running = 0;
    double startTime = 0.0;
    double currentTime = 0.0;
};
