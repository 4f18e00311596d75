#pragma once
// The time step of a chart axis: the smallest round step (1 ms .. 1000 years) above duration / divisions;
// that quotient itself beyond the largest step.
double NiceTimeStep(double duration, int divisions);
