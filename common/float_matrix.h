#pragma once
// A set of curves on one x axis: rows x columns single-precision values (one row per curve, row after
// row), one x value per column (or column * x step while there is no x-axis array), and three texts
// for charts. Positions outside the matrix read 0.0 and are ignored on writing.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CFloatMatrix {
public:
    CFloatMatrix();
    virtual ~CFloatMatrix();
    CFloatMatrix(const CFloatMatrix&) = delete;
    CFloatMatrix& operator=(const CFloatMatrix&) = delete;

    // Sets the size and returns columns * rows. The buffers are kept while the product fits the
    // capacity (their values then stay where they are in memory); the x axis always holds at least
    // columns values. Negative sizes count as 0; a failed allocation raises the memory exception.
    int64_t Resize(int64_t columns, int rows);
    // Frees both buffers; capacity and columns 0, rows, x step and texts stay.
    void Free();

    // These free the matrix, set the x step to 0 and size it to count columns and 1 row.
    void SetFromFloats(const float* x, const float* y, int count);
    void SetFromDoubles(const double* x, const double* y, int count);
    // x = i * step; row 0 from y, or 0.0 without y.
    void SetFromFloatsStep(double step, const float* y, int count);
    // x = i * step; row 0 set to 0.0.
    void SetLinearX(double step, int count);
    // Copies one value per column into the row; the size is not changed.
    void SetRowFromFloats(const float* values, int row);

    float Get(int64_t column, int row) const;
    void Set(float value, int64_t column, int row);
    void SetDouble(double value, int64_t column, int row);
    void SetInt(int value, int64_t column, int row);
    // The first value of the row; null without data or for a row outside the matrix.
    float* GetRow(int row);
    const float* GetRow(int row) const;
    float GetX(int64_t column) const;
    void SetX(float value, int64_t column);
    void SetXDouble(double value, int64_t column);
    void SetXInt(int value, int64_t column);
    int GetColumns() const { return static_cast<int>(m_columns); }
    float* GetXArray() { return m_xAxis; }
    const float* GetXArray() const { return m_xAxis; }

    void To20Log10();
    void FromDB20();
    void Sqrt();
    // Subtracts the other matrix's value at the same position (0.0 where it has none).
    void Subtract(const CFloatMatrix& other);
    void OffsetX(float offset);

    // Row 0 and the x axis.
    float MinValue() const;
    float MaxValue() const;
    // The x of the first column holding the largest value of row 0; 0.0 without columns.
    float XOfMaxValue() const;
    float MinX() const;
    float MaxX() const;
    // The row's value at x by linear interpolation over the (ascending) x axis, clamped at its ends.
    float InterpolateAt(float x, int row) const;
    // The value of row 0 at x, interpolated.
    float ValueAtX(float x) const { return InterpolateAt(x, 0); }

    // Sizes the destination like this matrix and copies values, x values and x step (not the texts).
    void CopyTo(CFloatMatrix& destination) const;
    // Sorts the (x, row 0) pairs by x; other rows are not moved.
    void SortByX();
    // x and row 0 as written by WriteFloatXYtxtFile, WriteFloatXYCSVComma, WriteFloatXYCSVComma_RTA.
    int WriteXYTxt(CString path);
    int WriteXYtxt(CString path) { return WriteXYTxt(path); }
    int WriteXYCSV(CString path);
    int WriteXYCSV_RTA(CString path);

    // Draws row 0 as a spectrum picture "picture_<n><n>.png" in the temporary folder through the
    // installed chart builder and opens it with the desktop's picture viewer.
    void ShowSpectrumChart();

    int64_t m_columns;
    int m_rows;
    int64_t m_capacity;
    double m_xStep;
    float* m_data;
    float* m_xAxis;
    CString m_title;
    CString m_xLabel;
    CString m_yLabel;

private:
    bool IsValid(int64_t column, int row) const;
    int64_t m_xCapacity; // values the x-axis array holds
};

typedef CArray<CFloatMatrix*, CFloatMatrix*> CFloatMatrixPtrArray;

// The largest MaxValue over the matrices, skipping null entries; -1e99 for none.
double MaxOfMatrixList(const CFloatMatrixPtrArray& matrices);
// The smallest MinValue, skipping null entries; 1e99 for none.
double MinOfMatrixList(const CFloatMatrixPtrArray& matrices);
