// Build-time tool: turns the tab-separated text tables in texts/data into C++ string literals.
//
//   make_text_table <text_table.tsv> <string_resources.tsv> <output.cpp>
//
// text_table.tsv: one row per table id in id order. The ids up to kLastLocalizedId carry five texts
// (English, German, Italian, Spanish, French); later ids carry English and German only, the other
// columns keep the English text. string_resources.tsv: rows of resource id, language identifier
// (hex) and text. In both files "\n", "\t" and "\\" stand for a line feed, a tab and a backslash;
// lines starting with "#" and empty lines are ignored.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long kFirstId = 1000015;
constexpr long kLastId = 1000875;
constexpr long kLastLocalizedId = 1000607;

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    std::cerr << file << ":" << line << ": " << what << "\n";
    std::exit(1);
}

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = s.find('\t', start);
        out.push_back(s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra == 1 && c < 0xC2) ||
            i + static_cast<size_t>(extra) >= s.size() + (extra == 0))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Data-file escapes to the text itself.
std::string Unescape(const std::string& s, const std::string& file, int line) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (i + 1 >= s.size())
            Fail(file, line, "backslash at the end of a field");
        char e = s[++i];
        if (e == 'n')
            out += '\n';
        else if (e == 't')
            out += '\t';
        else if (e == '\\')
            out += '\\';
        else
            Fail(file, line, std::string("unknown escape \\") + e);
    }
    return out;
}

// The text as a C++ string literal; octal escapes keep every byte exact.
std::string Literal(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\' || c == '?' || c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct Lines {
    std::vector<std::pair<int, std::string>> rows; // line number, content
};

Lines ReadRows(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Fail(file, 0, "cannot open");
    Lines l;
    std::string s;
    int n = 0;
    while (std::getline(in, s)) {
        ++n;
        if (!s.empty() && s.back() == '\r')
            Fail(file, n, "carriage return in line (the file must use line feeds only)");
        if (s.empty() || s[0] == '#')
            continue;
        if (!ValidUtf8(s))
            Fail(file, n, "not valid UTF-8");
        l.rows.emplace_back(n, s);
    }
    return l;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_text_table <text_table.tsv> <string_resources.tsv> <output.cpp>\n";
        return 2;
    }
    const std::string tableFile = argv[1], resFile = argv[2], outFile = argv[3];

    const size_t count = static_cast<size_t>(kLastId - kFirstId + 1);
    const size_t localized = static_cast<size_t>(kLastLocalizedId - kFirstId + 1);
    std::vector<std::string> cols[5];
    Lines table = ReadRows(tableFile);
    long expect = kFirstId;
    for (const auto& [line, text] : table.rows) {
        std::vector<std::string> f = Split(text);
        char* end = nullptr;
        long id = std::strtol(f[0].c_str(), &end, 10);
        if (f[0].empty() || *end != '\0')
            Fail(tableFile, line, "first field is no id");
        if (id != expect)
            Fail(tableFile, line,
                 "id " + std::to_string(id) + " where " + std::to_string(expect) + " was expected");
        size_t want = id <= kLastLocalizedId ? 6 : 3;
        if (f.size() != want)
            Fail(tableFile, line,
                 "id " + std::to_string(id) + " has " + std::to_string(f.size()) + " fields, not " +
                     std::to_string(want));
        for (size_t c = 1; c < f.size(); ++c)
            cols[c - 1].push_back(Unescape(f[c], tableFile, line));
        ++expect;
    }
    if (cols[0].size() != count)
        Fail(tableFile, 0, "the table ends at id " + std::to_string(expect - 1));

    struct Res {
        unsigned long id;
        unsigned long lang;
        std::string text;
    };
    std::vector<Res> res;
    for (const auto& [line, text] : ReadRows(resFile).rows) {
        std::vector<std::string> f = Split(text);
        if (f.size() != 3)
            Fail(resFile, line, "a resource row has three fields: id, language identifier, text");
        char* e1 = nullptr;
        char* e2 = nullptr;
        unsigned long id = std::strtoul(f[0].c_str(), &e1, 10);
        unsigned long lang = std::strtoul(f[1].c_str(), &e2, 16);
        if (f[0].empty() || *e1 || f[1].empty() || *e2 || id > 0xFFFFFFFFul || lang == 0 || lang > 0xFFFF)
            Fail(resFile, line, "bad resource id or language identifier");
        res.push_back({id, lang, Unescape(f[2], resFile, line)});
    }

    std::ostringstream o;
    o << "// Generated by make_text_table from texts/data; edit the data files, not this file.\n"
      << "#include \"texts/text_table_data.h\"\n\n";
    const char* names[5] = {"English", "German", "Italian", "Spanish", "French"};
    for (int c = 0; c < 5; ++c) {
        size_t n = c < 2 ? count : localized;
        o << "const char* const g_textTable" << names[c] << "[" << n << "] = {\n";
        for (size_t i = 0; i < n; ++i)
            o << "    " << Literal(cols[c][i]) << ",\n";
        o << "};\n\n";
    }
    o << "const TextResourceEntry g_textResources[] = {\n";
    for (const Res& r : res)
        o << "    {" << r.id << "u, 0x" << std::hex << r.lang << std::dec << ", " << Literal(r.text)
          << "},\n";
    o << "    {0u, 0, nullptr},\n};\n";
    o << "const int g_textResourceCount = " << res.size() << ";\n";

    std::string tmp = outFile + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << o.str();
        if (!out)
            Fail(outFile, 0, "cannot write");
    }
    if (std::rename(tmp.c_str(), outFile.c_str()) != 0)
        Fail(outFile, 0, "cannot rename");
    return 0;
}
