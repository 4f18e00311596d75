#pragma once
// CIniTextBuilder: the text of an INI file built in memory, write by write, with the rules of the
// profile layer (platform/system/profile.h) for a file started afresh: sections and keys are found
// without regard to case and keep the spelling of their first write; a new section follows the last one
// after an empty line; a new key goes to the end of its section; a write to an existing key replaces its
// value; line breaks in a value become blanks; a null key removes the section, a null value the key;
// names with line breaks, a section name with ']' and an empty key or one with '=' are refused. Text()
// is byte for byte what the profile layer would write for the same writes.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CIniTextBuilder {
public:
    // False when the write is refused.
    bool Write(const char* section, const char* key, const char* value);
    // The keys "name.Cnt" = count and "name.1" ... "name.count" = value(0) ... value(count - 1), with the
    // text of those writes one by one. A new list goes in as one piece of text (a statistics header
    // lists every earlier file and is rewritten at every poll); its keys are split out only when a later
    // write reaches one of them.
    void WriteArray(const char* section, const char* name, size_t count,
                    const std::function<const char*(size_t)>& value);
    std::string Text() const;

private:
    struct Line {
        std::string text;
        bool key = false;
        // A list written in one piece: its lines "stem…=value" joined by line breaks, and the lower-case
        // stem "name." that all its keys begin with. Its keys are not in the section's index.
        std::string listStem;
    };
    struct Section {
        std::string header; // "[name]"
        std::string lowerName;
        std::vector<Line> lines;
        std::unordered_map<std::string, size_t> keys; // lower-case key -> its line
        size_t lists = 0;                             // lines that are lists in one piece
    };
    void IndexSections();
    void IndexKeys(Section& sec);
    // Splits the lists of sec whose keys could include the lower-case key into lines of their own.
    void SplitLists(Section& sec, const std::string& lowerKey);
    Section* FindSection(const std::string& section, const std::string& lowerSection);

    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_index; // lower-case section name -> section
    // The section of the last write, by its spelling then: writers put many keys into one section.
    std::string m_lastName;
    size_t m_last = 0;
    std::string m_lowerKey; // scratch
    std::string m_section;
    std::string m_lowerSection;
    std::string m_key;
};
