#pragma once
// The reverberation settings of the program's measurement views: what the impulse-response plug-in
// evaluates with and what the chirp runs measure with (defaults until the start-up loads them).
class CWizardReverb_settings;

CWizardReverb_settings& GetRoomReverbSettings();
