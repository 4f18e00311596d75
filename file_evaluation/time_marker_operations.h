#pragma once
// Operations on every channel's copy of one time marker. Copies share the marker's id; each copy that
// changes marks its channel analyser's results stale, and the engine's results-changed flag is set.
class CSoundIn;

// Toggles the enable flag of every copy; 0 (nothing changed) when channel 0 has no such marker, else 1.
int ToggleMarkerEnable(CSoundIn& engine, int id);
// Asks before deleting the marker (No is the default). No: 1, nothing changed. Yes: every copy is
// flagged deleted and 0 is returned; 0 also when channel 0 has no such marker.
int DeleteMarkerAsked(CSoundIn& engine, int id);
// start .. end s; a span that is not positive becomes 1e-6 s. Returns the channel count.
int SetMarkerSpan(CSoundIn& engine, int id, double start, double end);
// The channels whose copies these operations visit: the engine's input channels, at least one.
int MarkerChannelCount(const CSoundIn& engine);
