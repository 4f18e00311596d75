#pragma once
// CLevelResult: the level measurement of one channel: seven broadband levels and the octave and
// third-octave band levels, all linear amplitudes (dB = 20 lg), with its file "level_CH<n>.rta" (band
// data as keys or in a binary side file), band lookups, averaging and HTML band tables.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CFloatMatrix;

// Band kinds of the lookups.
constexpr int LEVEL_BANDS_OCTAVE = 1;
constexpr int LEVEL_BANDS_THIRD_OCTAVE = 3;
// What a lookup returns for a band it does not find.
constexpr double kLevelBandNotFound = -1e30;

// Index of the first centre within 1 % of f (strictly, relative to f); -1 when none.
int findBandIndex(double f, int count, const float* centres);

class CLevelResult {
public:
    static constexpr int kOctaves = 64;
    static constexpr int kThirdOctaves = 256;

    CLevelResult() { reset(); }

    // Broadband values 0 (maxima -1e99), no bands, strings empty; the binary flags stay.
    void reset();
    // The values and the used bands; neither the strings nor the binary flags.
    void copyFrom(const CLevelResult& source);

    int findBand(int type, double f) const;
    void findBandRange(int type, double fLow, double fHigh, int& start, int& count) const;
    void getBandArrays(int type, double fLow, double fHigh, const float*& centres, const float*& values,
                       int& count) const;
    // kind -1: centre, 0: linear value; 0 outside the bands or for another kind or type.
    double getBandValue(int type, int kind, int i) const;
    double getBand3Value(int kind, int i) const { return getBandValue(LEVEL_BANDS_THIRD_OCTAVE, kind, i); }
    double getOctaveValue(int kind, int i) const { return getBandValue(LEVEL_BANDS_OCTAVE, kind, i); }
    double getBand3Leq(double f) const;
    int setBand3Leq(double value, double f);
    void setBand3Value(int kind, int i, double value);
    void setBand3Values(int count, const float* centres, const float* values);
    void setBand3Values(int count, const double* centres, const double* values);
    void setBand3FromMatrix(const CFloatMatrix& matrix);
    // The 34 third-octave A-weighting factors of 10 Hz .. 20 kHz.
    void setAWeighting();
    double getLowestBand3Centre() const;
    double getHighestBand3Centre() const;

    static CString getFileName(int channel);
    void save(CString path, CString section) const;
    void load(CString path, CString section);
    // The side file of a settings file for this record's flags.
    CString binaryFileName(const CString& path, const CString& section) const;

    // One step of an energy average over n records, bands within fLow .. fHigh when both are above 0.
    void accumulate(const CLevelResult& record, int n, double fLow, double fHigh);
    CString formatBandTable(int type, double fLow, double fHigh) const;

    double LAEQ, LZEQ, LCEQ, CPEAK, LAFMAX, LASMAX, LAFTEQ;
    int octaveCount;
    float octaveCentre[kOctaves], octaveValue[kOctaves];
    int band3Count;
    float band3Centre[kThirdOctaves], band3Value[kThirdOctaves];
    int binaryFormat = 0;
    int sectionInBinaryName = 0;
    CString sourcePath;
    CString name;
    double microphoneDistance;
};

typedef CArray<CLevelResult, const CLevelResult&> CLevelResultArray;

// Resets result and averages the records on their common third-octave range.
void averageLevelResults(const CLevelResultArray& records, CLevelResult& result);
// Over the level files of the channel in the folders: union or intersection of their third-octave
// ranges; returns the number of files with third-octave bands (limits 1e99 / -1e99 without any).
int getLevelFilesFrequencyRange(const CStringArray& folders, int channel, double& fLow, double& fHigh);
int getLevelFilesCommonFrequencyRange(const CStringArray& folders, int channel, double& fLow, double& fHigh);
// Band levels of several records side by side; indexes (may be null) choose and order the columns.
CString createBandLeqTable(const CLevelResultArray& records, int type, double fLow, double fHigh,
                           const CUIntArray* indexes = nullptr);
