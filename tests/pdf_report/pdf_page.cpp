#include "tests/pdf_report/pdf_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include "platform/base/text_encoding.h"
#include "tests/support/build_paths.h"

PdfPage::PdfPage() {
    doc = HPDF_New(nullptr, nullptr);
    if (!doc)
        throw std::runtime_error("HPDF_New");
    HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
    page = HPDF_AddPage(doc);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    font = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
}

PdfPage::~PdfPage() {
    HPDF_Free(doc);
}

std::string PdfPage::Saved() {
    HPDF_SaveToStream(doc);
    HPDF_UINT32 size = HPDF_GetStreamSize(doc);
    std::string out(size, '\0');
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(&out[0]), &size);
    out.resize(size);
    HPDF_ResetStream(doc);
    return out;
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

namespace {

// The next "Tj" or "'" that shows a literal (...) or hex <...> string; at is the closing bracket.
size_t NextShow(const std::string& content, size_t from) {
    size_t best = std::string::npos;
    for (const char* op : {") Tj\n", ") '\n", "> Tj\n", "> '\n"})
        best = std::min(best, content.find(op, from));
    return best;
}

std::string LiteralBefore(const std::string& content, size_t p) {
    // Walk back to the unescaped opening parenthesis.
    size_t open = p;
    while (open > 0) {
        --open;
        if (content[open] == '(' && (open == 0 || content[open - 1] != '\\'))
            break;
    }
    std::string s;
    for (size_t i = open + 1; i < p; ++i) {
        char c = content[i];
        if (c == '\\' && i + 1 < p) {
            char n = content[i + 1];
            if (n >= '0' && n <= '7') {
                int v = 0, k = 0;
                while (k < 3 && i + 1 < p && content[i + 1] >= '0' && content[i + 1] <= '7') {
                    v = v * 8 + (content[++i] - '0');
                    ++k;
                }
                s += static_cast<char>(v);
            } else {
                s += n;
                ++i;
            }
        } else {
            s += c;
        }
    }
    return s;
}

// The fonts with the UTF-8 encoding show their text as UTF-16BE codes in hex.
std::string HexBefore(const std::string& content, size_t p) {
    const size_t open = content.rfind('<', p);
    std::u16string units;
    for (size_t i = open + 1; i + 4 <= p; i += 4)
        units += static_cast<char16_t>(std::stoul(content.substr(i, 4), nullptr, 16));
    return Utf16ToUtf8(units.data(), units.size());
}

} // namespace

std::vector<std::string> ShownStrings(const std::string& content) {
    std::vector<std::string> out;
    // Tj shows a string, ' moves to the next line and shows one.
    for (size_t p = NextShow(content, 0); p != std::string::npos; p = NextShow(content, p + 3))
        out.push_back(content[p] == ')' ? LiteralBefore(content, p) : HexBefore(content, p));
    return out;
}

std::vector<TextPos> TextPositions(const std::string& content) {
    std::vector<TextPos> out;
    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        float x, y;
        char op[4] = {};
        if (sscanf(line.c_str(), "%f %f %3s", &x, &y, op) == 3 && strcmp(op, "Td") == 0)
            out.push_back({x, y});
    }
    return out;
}

std::string MakeTempDir() {
    const char* base = getenv("QVX_TEST_TMP");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pdf_report_XXXXXX";
    mkdir(base && *base ? base : "/tmp", 0700);
    if (!mkdtemp(&tmpl[0]))
        throw std::runtime_error("mkdtemp");
    return tmpl;
}

std::string ExamplePlot() {
    return std::string(kSourceDir) + "/examples/reverb.png";
}
std::string ExampleLogo() {
    return std::string(kSourceDir) + "/examples/logo.jpg";
}
