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

    // Starts the text again for a new round of writes, for a writer that writes the same keys in the same
    // order each time (a header rewritten at every poll). While a round repeats the writes of the round
    // before, only their values are replaced; where it parts from them, the text is built anew from the
    // writes of this round. Before Text(), Settle() ends the round. Text() is always what a new builder
    // gives for the writes of the round.
    void Restart();
    void Settle();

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
    void Clear();
    void WriteOneByOne(const char* section, const std::string& stem, size_t count,
                       const std::function<const char*(size_t)>& value);
    // Renders a list in one piece into text, its keys numbered from first on.
    static void ListText(std::string& text, const std::string& stem, size_t count,
                         const std::function<const char*(size_t)>& value, size_t first = 1);
    // A repeated write or list: true when it matched the next step of the round before and is done.
    bool ReplayWrite(const char* section, const char* key, const char* value);
    bool ReplayArray(const char* section, const char* name, size_t count,
                     const std::function<const char*(size_t)>& value);
    // The round parts from the one before: the text is built anew from the steps repeated so far.
    void Diverge();
    void Record(const char* section, const char* key, size_t sec, size_t line, bool list, size_t count);
    void LogValue(const char* value);

    // One write of a round (or one list in one piece), as it was called, and the lines it set.
    struct Step {
        std::string section;
        std::string key;
        size_t sec = 0;
        size_t line = 0;     // the key's line (of a list: its "Cnt" line)
        size_t listLine = 0; // a list's line in one piece; npos for a write, and for an empty list
        bool list = false;
        size_t valueAt = 0;              // where the value begins in the line
        size_t count = 0;                // the list's count in the round that made the step
        std::vector<std::string> values; // a list's values in the last round that wrote it
    };
    bool m_recording = false; // steps are kept (a builder that is restarted)
    bool m_replayable = true; // the round so far can be repeated by replacing values
    bool m_replaying = false; // the round repeats the steps of the one before
    bool m_inList = false;    // the "Cnt" write of a list in one piece is part of the list's step
    size_t m_lastSec = 0;     // the line of the last write
    size_t m_lastLine = 0;
    std::vector<Step> m_steps;
    size_t m_next = 0; // while repeating: the next step
    // While repeating: the values of the steps repeated so far (a list's values one after another),
    // each ended by a 0, and per step where its values begin and how many it has.
    std::string m_log;
    std::vector<std::pair<size_t, size_t>> m_logSteps;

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
