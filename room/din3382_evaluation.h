#pragma once
// The DIN EN ISO 3382-3 evaluation of measurement series (the room-acoustics projects' dialog), shown
// modally by the view's command "Berechnung". Installed at start-up; without it the command does
// nothing.
class CWnd;

using DIN3382EvaluationFunc = void (*)(CWnd* parent);

DIN3382EvaluationFunc GetDIN3382Evaluation();
void SetDIN3382Evaluation(DIN3382EvaluationFunc evaluation);
