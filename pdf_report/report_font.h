#pragma once
// The report's font: a main face and a face for the characters the main one lacks. Text set in a
// font loaded with the UTF-8 encoding keeps every character; the standard fonts take Windows-1252.
#include <hpdf.h>

#include <string>
#include <vector>

struct CReportFontRun {
    HPDF_Font font;
    std::string text; // in the run font's encoding
};

class CReportFont {
public:
    // Implicit: a standard font (or one UTF-8 face) stands for itself without a fallback.
    CReportFont(HPDF_Font main = nullptr) : m_main(main) {}

    // Embeds Liberation Sans, and DejaVu Sans for what it lacks, with the UTF-8 encoding. False when
    // the main face is not installed or libharu fails (its error handler has then been called).
    bool LoadEmbedded(HPDF_Doc pdf);

    HPDF_Font Main() const { return m_main; }
    bool IsUtf8() const;
    // The UTF-8 text split into runs of one font each, converted for the standard fonts.
    std::vector<CReportFontRun> Runs(const char* utf8) const;
    // The text as the main font's measuring and wrapping take it.
    std::string Encoded(const char* utf8) const;

private:
    bool MainHas(unsigned codePoint) const;
    bool FallbackHas(unsigned codePoint) const;

    HPDF_Font m_main = nullptr;
    HPDF_Font m_fallback = nullptr;
    HPDF_FontDef m_mainDef = nullptr;
    HPDF_FontDef m_fallbackDef = nullptr;
};
