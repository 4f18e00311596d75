#pragma once
// The logging interval of an analysis of a given length that is to give at most a given number of
// points: the first step of a fixed ladder (1 ms up to 1000 years) above duration / points. A quotient
// on a step gives the next one; a quotient beyond the ladder is returned as it is.
double ChooseLogInterval(double duration, double maxPoints);
