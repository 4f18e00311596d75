/*
 * Builds a mail as one string in which the body and the parts are base64 text. Compose nests the
 * containers: multipart/mixed outside when there are attachments, multipart/related inside it when
 * there are embedded parts, and the body as the first part of the innermost one. Without either,
 * the body's own type stands directly among the mail's headers. Sender, recipient and subject are
 * checked for line breaks before anything is put together.
 */
#include "noise_reports/station/mime_message.h"

#include <algorithm>
#include <cctype>

namespace {

// A line break in a header value would start a new header; a NUL is turned down as well.
bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos || s.find('\0') != std::string::npos;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A file name inside a quoted header parameter.
std::string QuotedName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\\' && c != '\r' && c != '\n')
            out += c;
    return out;
}

void AddPart(std::string& out, const std::string& boundary, const CMimeMessage::Part& part, bool attachment) {
    // A boundary must begin a line. It does, because Base64Lines ends a non-empty result with CRLF
    // and the headers before an empty one end with a blank line.
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + part.contentType;
    if (!part.fileName.empty())
        out += "; name=\"" + QuotedName(part.fileName) + "\"";
    out += "\r\nContent-Transfer-Encoding: base64\r\n";
    if (!part.contentId.empty())
        out += "Content-ID: <" + QuotedName(part.contentId) + ">\r\n";
    out += std::string("Content-Disposition: ") + (attachment ? "attachment" : "inline");
    if (!part.fileName.empty())
        out += "; filename=\"" + QuotedName(part.fileName) + "\"";
    out += "\r\n\r\n" + CMimeMessage::Base64Lines(part.bytes);
}

} // namespace

std::string CMimeMessage::Base64Lines(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int column = 0;
    // Three bytes become four characters. A lone "A" (0x41) gives v = 0x410000, table entries 16
    // and 16 and two fill signs: "QQ==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        const unsigned c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0u;
        const unsigned v = (a << 16) | (b << 8) | c;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[v & 63] : '=';
        column += 4;
        // 57 bytes fill a line of 76 characters, the longest MIME allows for base64.
        if (column >= 76) {
            out += "\r\n";
            column = 0;
        }
    }
    if (column > 0)
        out += "\r\n";
    return out;
}

std::string CMimeMessage::EncodeHeaderText(const std::string& text) {
    bool plain = true;
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E)
            plain = false;
    if (plain)
        return text;
    std::string b64 = Base64Lines(text);
    // Base64Lines breaks its output into lines, but the header value must stay on one.
    b64.erase(std::remove_if(b64.begin(), b64.end(), [](char c) { return c == '\r' || c == '\n'; }),
              b64.end());
    return "=?UTF-8?B?" + b64 + "?=";
}

std::string CMimeMessage::ContentTypeOfFile(const std::string& fileName) {
    // The last point decides and case is ignored: "Plot.JPG" gives image/jpeg, "a.tar.gz" the
    // default.
    const size_t dot = fileName.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : Lower(fileName.substr(dot + 1));
    if (ext == "png")
        return "image/png";
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "gif")
        return "image/gif";
    if (ext == "htm" || ext == "html")
        return "text/html; charset=UTF-8";
    if (ext == "txt" || ext == "csv")
        return "text/plain; charset=UTF-8";
    if (ext == "pdf")
        return "application/pdf";
    return "application/octet-stream";
}

bool CMimeMessage::Compose(std::string& text) const {
    text.clear();
    if (HasLineBreak(from) || HasLineBreak(to) || HasLineBreak(subject))
        return false;
    std::string out;
    out += "From: " + from + "\r\n";
    out += "To: " + to + "\r\n";
    out += "Subject: " + EncodeHeaderText(subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Base64 text has no "-" in its alphabet, so an encoded body cannot contain a boundary line.
    const std::string mixed = "=_" + boundarySeed + "_mixed";
    const std::string related = "=_" + boundarySeed + "_related";
    // The blank line ends the mail's own headers; the Content-Type that follows the boundary
    // already belongs to the first part.
    if (!attachments.empty())
        out += "Content-Type: multipart/mixed; boundary=\"" + mixed + "\"\r\n\r\n--" + mixed + "\r\n";
    if (!embedded.empty())
        out += "Content-Type: multipart/related; type=\"" + bodyType + "\"; boundary=\"" + related +
               "\"\r\n\r\n--" + related + "\r\n";
    out += "Content-Type: " + bodyType + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(body);
    // The inner container is closed before the attachments, which belong to the outer one.
    if (!embedded.empty()) {
        for (const Part& part : embedded)
            AddPart(out, related, part, false);
        out += "--" + related + "--\r\n";
    }
    if (!attachments.empty()) {
        for (const Part& part : attachments)
            AddPart(out, mixed, part, true);
        out += "--" + mixed + "--\r\n";
    }
    text = out;
    return true;
}
