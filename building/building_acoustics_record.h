#pragma once
// CBuildingAcousticsRecord: inputs and results of one building-acoustics measurement (airborne and impact
// sound insulation, floor coverings, sound power): the measured third-octave spectra, background noise,
// reverberation, geometry and modes, the band results, the ISO 717 rating with its adaptation terms, and
// the set file with its side files.
#include "common/controls/room_description.h"
#include "noise_reports/records/level_result.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "room/reverb_results.h"

// Sub modes 3 and 6 of the airborne mode (other element, laboratory element after ISO 10140-2).
bool IsElementSubMode(int subMode);

class CBuildingAcousticsRecord {
public:
    static constexpr int kBands = 256;
    static constexpr int kQuantities = 4; // R', D, Dn, DnT
    static constexpr int kRanges = 2;     // standard, extended
    // Bound of an array size key of a set file.
    static constexpr int kMaxArraySize = 10000;

    CBuildingAcousticsRecord();

    void Reset();
    void Calculate();
    void CalcAirborneFromPositions();
    void CalcImpactFromPositions();
    void CalcFloorCovering();

    // The receiving-room amplitude s corrected for the background-noise amplitude n.
    static double CorrectForBackgroundNoise(double s, double n);
    // S below 10 m2 is replaced by V / 7.5 when that is larger.
    static double GetEffectivePartitionArea(double S, double V);
    // R', D, Dn and DnT of one band into m_FieldQuantity, and the reported one into the band result.
    void CalcFieldQuantities(double L2, double L1, double T, int range, int band);

    bool IsWindowMode() const { return m_Mode == 1 && m_SubMode == 1; }
    bool IsVentMode() const { return m_Mode == 1 && m_SubMode == 2; }
    bool IsElementMode() const { return m_Mode == 1 && IsElementSubMode(m_SubMode); }
    bool IsLabElementMode() const { return m_Mode == 1 && m_SubMode == 6; }

    double GetLowerFrequency() const;
    double GetUpperFrequency() const;
    // k plus the counts of the positions before position.
    static int GetPositionIndex(const CUIntArray& counts, int position, int k);
    // 0 for a quantity, range or band outside the array.
    double GetQuantityBand(int quantity, int range, int band) const;
    static CString GetQuantitySymbol(int quantity);
    static CString GetQuantityLabel(int quantity, int fieldFlag, int subMode);
    static CString GetQuantityName(int quantity, int subMode);
    static CString GetImpactQuantitySymbol(int kind);
    // A meter's export file: accepted without being read.
    int ImportMeterFile(CString path);
    static void ClearLevelArray(CLevelResultArray& array);
    static void ClearReverbArray(CReverb_resultsArray& array);

    // The set file: the mode it was saved with (-1 when none is stored), the whole set, the description.
    static int ReadMode(CString path);
    void Save(CString path);
    void Load(CString path);
    void LoadDescription(CString path);

    CLevelResult m_TXLevel;
    CLevelResult m_RXLevel;
    CLevelResult m_RXNoise;
    CLevelResult m_RXLevelCovered;
    CReverb_results m_RXReverb;
    CReverb_results m_TXReverb;
    CLevelResult m_TXNoise;
    double m_Temperature;
    double m_StaticPressure;
    CRoomDescription m_Description;
    int m_Mode = 0;
    int m_SubMode = 0;
    int m_SubModeReporting = 0;
    CString m_Comment;
    double m_WallArea;
    double m_RXVolume;
    double m_Radius;
    double m_RXLevelDB[kBands] = {};
    double m_TXLevelDB[kBands] = {};
    double m_RXReverbWideband;
    double m_TXReverbWideband;
    double m_Result[kBands] = {};
    double m_ResultLinear[kBands] = {};
    double m_Frequency[kBands] = {};
    int m_BandCount;
    double m_Rating = 0;
    double m_C = 0, m_Ctr = 0;
    double m_DeltaIIC = 0;
    double m_ExtResult[kBands] = {};
    double m_ExtResultLinear[kBands] = {};
    double m_ExtFrequency[kBands] = {};
    int m_ExtBandCount = 0;
    double m_FieldQuantity[kQuantities][kRanges][kBands] = {};
    double m_CExt = 0;
    double m_CtrExt = 0;
    CString m_SetName = "D140";
    int m_FrequencyRangeMode;
    CLevelResultArray m_TXLevelArray;
    CLevelResultArray m_TXNoiseArray;
    CReverb_resultsArray m_TXReverbArray;
    CLevelResultArray m_RXLevelArray;
    CLevelResultArray m_RXNoiseArray;
    CReverb_resultsArray m_RXReverbArray;
    int m_UsePositions;
    CUIntArray m_TXMicCounts;
    CUIntArray m_RXMicCounts;
    int m_TXPositionCount = 0;
    int m_RXPositionCount = 0;

private:
    enum class Evaluation { Averaged, AirbornePositions, ImpactPositions };
    // One band of the evaluation at centre f into the result arrays of the range.
    void EvaluateBand(Evaluation evaluation, double f, int range, int band);
    void AveragedBand(double f, int range, int band);
    void AirbornePositionsBand(double f, int range, int band);
    void ImpactPositionsBand(double f, int range, int band);
    void ElementOverride(double L2, double L1, double A, int range, int band);
    // The mean amplitude at f of the microphone measurements of a position, the first of them at start;
    // NaN when the position or one of its measurements lies outside the arrays, or it has none.
    static double MeanPositionAmplitude(const CLevelResultArray& array, const CUIntArray& counts,
                                        int position, long long start, double f);
    double ReverberationTime(double f) const;
    double AbsorptionArea(double T) const;
    double CorrectedReceivingAmplitude(double L2, double f) const;
    double& BandResult(int range, int band);
    double& BandResultLinear(int range, int band);
    void ClosingSteps(Evaluation evaluation);
};
