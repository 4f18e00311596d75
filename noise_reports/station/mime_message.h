#pragma once
// CMimeMessage: one mail as the text a sendmail-compatible mailer reads on its standard input: the
// headers, a body (HTML from a file or plain text), pictures embedded for the HTML body (a
// multipart/related part each, named by their Content-ID) and attachments (parts of their own in a
// multipart/mixed message). Bodies and files travel base64-encoded; non-ASCII header texts are
// encoded words. Header values are single lines: a CR or LF in one makes Compose fail.
#include <string>
#include <vector>

class CMimeMessage {
public:
    struct Part {
        std::string contentType;
        std::string contentId; // embedded parts: the id the body refers to as "cid:<id>"
        std::string fileName;
        std::string bytes;
    };

    std::string from;
    std::string to;
    std::string subject;
    std::string bodyType = "text/plain"; // "text/html" for a page
    std::string body;
    std::vector<Part> embedded;
    std::vector<Part> attachments;
    std::string boundarySeed = "qvx";

    // The whole message with CRLF line ends; false (text empty) when a header value holds a line break.
    bool Compose(std::string& text) const;

    static std::string Base64Lines(const std::string& bytes);
    // The text as it is when it is printable ASCII, else an encoded word (=?UTF-8?B?...?=).
    static std::string EncodeHeaderText(const std::string& text);
    // "image/png" and the like by the file name's extension; application/octet-stream otherwise.
    static std::string ContentTypeOfFile(const std::string& fileName);
};
