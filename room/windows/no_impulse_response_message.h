#pragma once
// The box with composed text 16: no impulse response to work on.
void ShowNoImpulseResponseMessage();
