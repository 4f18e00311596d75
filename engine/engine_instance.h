#pragma once
// The program's one engine. Vexmora's start-up constructs it before the application's own start-up code
// and sets it here; every part of the program that reaches "the engine" asks for it here.
class CSoundIn;

CSoundIn* GetSoundIn();
// The program sets its engine once; tests set their own and clear it again.
void SetSoundIn(CSoundIn* engine);
