#include "common/html_escape.h"

#include <string>

CString HtmlEscape(const CString& text) {
    std::string out;
    out.reserve(text.str().size());
    for (char c : text.str()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return CString(out);
}
