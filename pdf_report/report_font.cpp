#include "pdf_report/report_font.h"

#include <hpdf_fontdef.h>

#include <cstring>

#include "pdf_report/win1252.h"
#include "platform/base/text_encoding.h"
#include "platform/graphics/font_file.h"

namespace {

// Liberation Sans has Helvetica's widths, so text wraps as it did in the standard font.
const char kMainFamily[] = "Liberation Sans";
const char kFallbackFamily[] = "DejaVu Sans";

HPDF_Font LoadFace(HPDF_Doc pdf, const char* family, HPDF_FontDef* def) {
    const std::string file = FindFontFile(family);
    if (file.empty())
        return nullptr;
    const char* name = HPDF_LoadTTFontFromFile(pdf, file.c_str(), HPDF_TRUE);
    if (!name)
        return nullptr;
    *def = HPDF_GetFontDef(pdf, name);
    return HPDF_GetFont(pdf, name, "UTF-8");
}

} // namespace

bool CReportFont::LoadEmbedded(HPDF_Doc pdf) {
    if (HPDF_UseUTFEncodings(pdf) != HPDF_OK)
        return false;
    m_main = LoadFace(pdf, kMainFamily, &m_mainDef);
    if (!m_main)
        return false;
    // Without the fallback face the main one shows what it has.
    m_fallback = LoadFace(pdf, kFallbackFamily, &m_fallbackDef);
    return true;
}

bool CReportFont::IsUtf8() const {
    const char* enc = m_main ? HPDF_Font_GetEncodingName(m_main) : nullptr;
    return enc && strcmp(enc, "UTF-8") == 0;
}

bool CReportFont::MainHas(unsigned codePoint) const {
    return !m_mainDef || HPDF_TTFontDef_GetGlyphid(m_mainDef, static_cast<HPDF_UINT16>(codePoint)) != 0;
}

bool CReportFont::FallbackHas(unsigned codePoint) const {
    return m_fallback && m_fallbackDef &&
           HPDF_TTFontDef_GetGlyphid(m_fallbackDef, static_cast<HPDF_UINT16>(codePoint)) != 0;
}

std::string CReportFont::Encoded(const char* utf8) const {
    if (!IsUtf8())
        return Utf8ToWin1252(utf8);
    return LegacyTextToUtf8(utf8 ? utf8 : "");
}

std::vector<CReportFontRun> CReportFont::Runs(const char* utf8) const {
    std::vector<CReportFontRun> runs;
    if (!IsUtf8()) {
        runs.push_back({m_main, Utf8ToWin1252(utf8)});
        return runs;
    }
    const std::u16string units = Utf8ToUtf16(LegacyTextToUtf8(utf8 ? utf8 : ""));
    for (size_t i = 0; i < units.size(); ++i) {
        unsigned cp = units[i];
        HPDF_Font font = m_main;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size()) {
            // Beyond the 16-bit codes the library sets: shown by the main face as it can.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0x20 && !MainHas(cp) && FallbackHas(cp)) {
            font = m_fallback;
        }
        if (runs.empty() || runs.back().font != font)
            runs.push_back({font, std::string()});
        AppendUtf8(runs.back().text, cp);
    }
    return runs;
}
