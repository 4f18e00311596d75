#pragma once
// The DIN 18041 section of a reverberation report page: edition, room, and for the 2016 edition the
// measured third-octave T20 beside the tolerance limits (with the persons' absorption for an empty room).
class CHtmlWriter;
class CReverb_results;
class CWizardReverb_settings;

void createReport_DIN18041(CHtmlWriter& writer, const CReverb_results& results,
                           const CWizardReverb_settings& settings);
