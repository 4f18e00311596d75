#include "common/float_matrix.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "common/interpolation.h"
#include "common/number_files.h"
#include "common/sorting.h"
#include "platform/framework/exceptions.h"

namespace {

float* AllocateFloats(int64_t count) {
    if (count <= 0 || static_cast<uint64_t>(count) > SIZE_MAX / sizeof(float))
        AfxThrowMemoryException();
    float* p = new (std::nothrow) float[static_cast<size_t>(count)]();
    if (!p)
        AfxThrowMemoryException();
    return p;
}

} // namespace

CFloatMatrix::CFloatMatrix()
    : m_columns(0), m_rows(0), m_capacity(0), m_xStep(0.0), m_data(nullptr), m_xAxis(nullptr),
      m_xCapacity(0) {}

CFloatMatrix::~CFloatMatrix() {
    Free();
}

int64_t CFloatMatrix::Resize(int64_t columns, int rows) {
    if (columns < 0)
        columns = 0;
    if (rows < 0)
        rows = 0;
    if (rows > 0 && columns > INT64_MAX / rows)
        AfxThrowMemoryException();
    const int64_t product = columns * rows;
    if (product > m_capacity) {
        float* data = AllocateFloats(product);
        float* xAxis = nullptr;
        try {
            xAxis = AllocateFloats(columns);
        } catch (...) {
            delete[] data;
            throw;
        }
        Free();
        m_data = data;
        m_xAxis = xAxis;
        m_capacity = product;
        m_xCapacity = columns;
    } else if (m_capacity > 0 && columns > m_xCapacity) {
        // The data still fit, but the x axis must hold one value per column: it grows, keeping its values.
        float* xAxis = AllocateFloats(columns);
        std::memcpy(xAxis, m_xAxis, static_cast<size_t>(m_xCapacity) * sizeof(float));
        delete[] m_xAxis;
        m_xAxis = xAxis;
        m_xCapacity = columns;
    }
    m_rows = rows;
    m_columns = columns;
    return product;
}

void CFloatMatrix::Free() {
    if (m_capacity > 0) {
        delete[] m_data;
        delete[] m_xAxis;
    }
    m_data = nullptr;
    m_xAxis = nullptr;
    m_capacity = 0;
    m_xCapacity = 0;
    m_columns = 0;
}

void CFloatMatrix::SetFromFloats(const float* x, const float* y, int count) {
    Free();
    m_xStep = 0.0;
    Resize(count, 1);
    for (int64_t i = 0; i < m_columns; i++) {
        m_xAxis[i] = x ? x[i] : 0.0f;
        m_data[i] = y ? y[i] : 0.0f;
    }
}

void CFloatMatrix::SetFromDoubles(const double* x, const double* y, int count) {
    Free();
    m_xStep = 0.0;
    Resize(count, 1);
    for (int64_t i = 0; i < m_columns; i++) {
        m_xAxis[i] = x ? static_cast<float>(x[i]) : 0.0f;
        m_data[i] = y ? static_cast<float>(y[i]) : 0.0f;
    }
}

void CFloatMatrix::SetFromFloatsStep(double step, const float* y, int count) {
    Free();
    m_xStep = 0.0;
    Resize(count, 1);
    for (int64_t i = 0; i < m_columns; i++) {
        m_xAxis[i] = static_cast<float>(static_cast<double>(i) * step);
        m_data[i] = y ? y[i] : 0.0f;
    }
}

void CFloatMatrix::SetLinearX(double step, int count) {
    SetFromFloatsStep(step, nullptr, count);
}

void CFloatMatrix::SetRowFromFloats(const float* values, int row) {
    if (!values)
        return;
    for (int64_t c = 0; c < m_columns; c++)
        Set(values[c], c, row);
}

bool CFloatMatrix::IsValid(int64_t column, int row) const {
    return m_data && column >= 0 && column < m_columns && row >= 0 && row < m_rows;
}

float CFloatMatrix::Get(int64_t column, int row) const {
    return IsValid(column, row) ? m_data[static_cast<int64_t>(row) * m_columns + column] : 0.0f;
}

void CFloatMatrix::Set(float value, int64_t column, int row) {
    if (IsValid(column, row))
        m_data[static_cast<int64_t>(row) * m_columns + column] = value;
}

void CFloatMatrix::SetDouble(double value, int64_t column, int row) {
    Set(static_cast<float>(value), column, row);
}

void CFloatMatrix::SetInt(int value, int64_t column, int row) {
    Set(static_cast<float>(value), column, row);
}

float* CFloatMatrix::GetRow(int row) {
    return m_data && row >= 0 && row < m_rows ? m_data + static_cast<int64_t>(row) * m_columns : nullptr;
}

const float* CFloatMatrix::GetRow(int row) const {
    return m_data && row >= 0 && row < m_rows ? m_data + static_cast<int64_t>(row) * m_columns : nullptr;
}

float CFloatMatrix::GetX(int64_t column) const {
    if (m_xAxis)
        return column >= 0 && column < m_columns ? m_xAxis[column] : 0.0f;
    return static_cast<float>(static_cast<double>(column) * m_xStep);
}

void CFloatMatrix::SetX(float value, int64_t column) {
    if (m_xAxis && column >= 0 && column < m_columns)
        m_xAxis[column] = value;
}

void CFloatMatrix::SetXDouble(double value, int64_t column) {
    SetX(static_cast<float>(value), column);
}

void CFloatMatrix::SetXInt(int value, int64_t column) {
    SetX(static_cast<float>(value), column);
}

void CFloatMatrix::To20Log10() {
    for (int r = 0; r < m_rows; r++)
        for (int64_t c = 0; c < m_columns; c++)
            Set(static_cast<float>(20.0 * std::log10(static_cast<double>(Get(c, r)))), c, r);
}

void CFloatMatrix::FromDB20() {
    for (int r = 0; r < m_rows; r++)
        for (int64_t c = 0; c < m_columns; c++)
            Set(static_cast<float>(std::pow(10.0, static_cast<double>(Get(c, r)) / 20.0)), c, r);
}

void CFloatMatrix::Sqrt() {
    for (int r = 0; r < m_rows; r++)
        for (int64_t c = 0; c < m_columns; c++)
            Set(std::sqrt(Get(c, r)), c, r);
}

void CFloatMatrix::Subtract(const CFloatMatrix& other) {
    for (int r = 0; r < m_rows; r++)
        for (int64_t c = 0; c < m_columns; c++)
            Set(Get(c, r) - other.Get(c, r), c, r);
}

void CFloatMatrix::OffsetX(float offset) {
    for (int64_t c = 0; c < m_columns; c++)
        SetX(GetX(c) + offset, c);
}

float CFloatMatrix::MinValue() const {
    float result = 1e27f;
    const float* row = GetRow(0);
    for (int64_t c = 0; row && c < m_columns; c++)
        if (row[c] < result)
            result = row[c];
    return result;
}

float CFloatMatrix::MaxValue() const {
    float result = -1e27f;
    const float* row = GetRow(0);
    for (int64_t c = 0; row && c < m_columns; c++)
        if (row[c] > result)
            result = row[c];
    return result;
}

float CFloatMatrix::XOfMaxValue() const {
    const float* row = GetRow(0);
    if (!row || m_columns < 1)
        return 0.0f;
    int64_t best = 0;
    for (int64_t c = 1; c < m_columns; c++)
        if (row[c] > row[best])
            best = c;
    return GetX(best);
}

float CFloatMatrix::MinX() const {
    float result = 1e27f;
    for (int64_t c = 0; c < m_columns; c++) {
        float x = GetX(c);
        if (x < result)
            result = x;
    }
    return result;
}

float CFloatMatrix::MaxX() const {
    float result = -1e27f;
    for (int64_t c = 0; c < m_columns; c++) {
        float x = GetX(c);
        if (x > result)
            result = x;
    }
    return result;
}

float CFloatMatrix::InterpolateAt(float x, int row) const {
    const float* values = GetRow(row);
    if (!values || !m_xAxis)
        return 0.0f;
    return InterpolateTable64Linear(m_columns, m_xAxis, values, x);
}

void CFloatMatrix::CopyTo(CFloatMatrix& destination) const {
    if (&destination == this)
        return;
    destination.Free();
    destination.Resize(m_columns, m_rows);
    for (int r = 0; r < m_rows; r++) {
        const float* row = GetRow(r);
        if (row)
            destination.SetRowFromFloats(row, r);
    }
    for (int64_t c = 0; c < m_columns; c++)
        destination.SetX(GetX(c), c);
    destination.m_xStep = m_xStep;
}

void CFloatMatrix::SortByX() {
    float* row = GetRow(0);
    if (row && m_xAxis && m_columns <= INT_MAX)
        SortFloatPairs(m_xAxis, row, static_cast<int>(m_columns));
}

int CFloatMatrix::WriteXYTxt(CString path) {
    return WriteFloatXYtxtFile(path, m_columns, m_xAxis, GetRow(0), m_xStep, 2, 0.0);
}

int CFloatMatrix::WriteXYCSV(CString path) {
    return WriteFloatXYCSVComma(path, m_columns, m_xAxis, GetRow(0), m_xStep, 2, 0.0);
}

int CFloatMatrix::WriteXYCSV_RTA(CString path) {
    return WriteFloatXYCSVComma_RTA(path, m_columns, m_xAxis, GetRow(0), m_xStep, 2, 0.0);
}

double MaxOfMatrixList(const CFloatMatrixPtrArray& matrices) {
    double result = -1e99;
    for (int i = 0; i < matrices.GetSize(); i++)
        if (matrices[i] && matrices[i]->MaxValue() > result)
            result = matrices[i]->MaxValue();
    return result;
}

double MinOfMatrixList(const CFloatMatrixPtrArray& matrices) {
    double result = 1e99;
    for (int i = 0; i < matrices.GetSize(); i++)
        if (matrices[i] && matrices[i]->MinValue() < result)
            result = matrices[i]->MinValue();
    return result;
}
