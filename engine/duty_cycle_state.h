#pragma once
// CDutyCycleState: the duty-cycle measurement of the input as the views show it: on while it runs, its
// kind (1 period, 3 differentiated signal, any other the active duration), the level state (1 signal
// too low, 2 too high, 3 countdown elapsed), the pulses counted and the active and total time in s.
struct CDutyCycleState {
    int active = 0;
    int mode = 0;
    int levelState = 0;
    int count = 0;
    double activeTime = 0.0;
    double totalTime = 0.0;
};
