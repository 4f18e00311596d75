#include "common/ini_text_builder.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The trimmed part of s: start and length.
void TrimmedSpan(const char* s, size_t& begin, size_t& length) {
    size_t b = 0, e = std::strlen(s);
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    begin = b;
    length = e - b;
}

std::string Trim(const char* s) {
    size_t b, n;
    TrimmedSpan(s, b, n);
    return std::string(s + b, n);
}

void LowerInto(const std::string& s, std::string& out) {
    out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

std::string Lower(const std::string& s) {
    std::string l;
    LowerInto(s, l);
    return l;
}

bool HasLineBreak(const char* s) {
    return std::strpbrk(s, "\r\n") != nullptr;
}

bool IsEmptyLine(const std::string& s) {
    for (char c : s)
        if (!IsBlank(c))
            return false;
    return true;
}

} // namespace

void CIniTextBuilder::IndexKeys(Section& sec) {
    sec.keys.clear();
    for (size_t i = 0; i < sec.lines.size(); ++i)
        if (sec.lines[i].key && sec.lines[i].listStem.empty()) {
            const std::string& t = sec.lines[i].text;
            sec.keys.emplace(Lower(t.substr(0, t.find('='))), i);
        }
}

void CIniTextBuilder::SplitLists(Section& sec, const std::string& lowerKey) {
    bool split = false;
    for (size_t i = 0; i < sec.lines.size() && sec.lists > 0; ++i) {
        const std::string& stem = sec.lines[i].listStem;
        if (stem.empty() || lowerKey.compare(0, stem.size(), stem) != 0)
            continue;
        const std::string text = std::move(sec.lines[i].text);
        std::vector<Line> lines;
        for (size_t at = 0;;) {
            const size_t end = text.find('\n', at);
            lines.push_back(
                Line{text.substr(at, end == std::string::npos ? std::string::npos : end - at), true, {}});
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        sec.lines.erase(sec.lines.begin() + static_cast<long>(i));
        sec.lines.insert(sec.lines.begin() + static_cast<long>(i), lines.begin(), lines.end());
        i += lines.size() - 1;
        --sec.lists;
        split = true;
    }
    if (split) {
        IndexKeys(sec);
        m_replayable = false; // lines have moved
    }
}

void CIniTextBuilder::IndexSections() {
    m_index.clear();
    for (size_t i = 0; i < m_sections.size(); ++i)
        m_index.emplace(m_sections[i].lowerName, i);
    m_lastName.clear();
}

CIniTextBuilder::Section* CIniTextBuilder::FindSection(const std::string& section,
                                                       const std::string& lowerSection) {
    if (!m_lastName.empty() && section == m_lastName)
        return &m_sections[m_last];
    auto found = m_index.find(lowerSection);
    if (found == m_index.end())
        return nullptr;
    m_lastName = section;
    m_last = found->second;
    return &m_sections[m_last];
}

bool CIniTextBuilder::Write(const char* sectionIn, const char* keyIn, const char* value) {
    if (m_replaying && ReplayWrite(sectionIn, keyIn, value))
        return true;
    // Removals and refused names move or change nothing the steps can repeat.
    const auto notRepeatable = [this] {
        m_replayable = false;
        return false;
    };
    if (!sectionIn || HasLineBreak(sectionIn))
        return notRepeatable();
    // Scratch strings of the builder: most writes then allocate only their line and its index entry.
    size_t sectionAt, sectionLength;
    TrimmedSpan(sectionIn, sectionAt, sectionLength);
    m_section.assign(sectionIn + sectionAt, sectionLength);
    const std::string& section = m_section;
    if (section.find(']') != std::string::npos)
        return notRepeatable();
    size_t keyAt = 0, keyLength = 0;
    if (keyIn) {
        TrimmedSpan(keyIn, keyAt, keyLength);
        if (keyLength == 0 || HasLineBreak(keyIn) || std::strchr(keyIn, '='))
            return notRepeatable();
    } else {
        m_replayable = false;
    }
    const bool lastSection = !m_lastName.empty() && section == m_lastName;
    if (lastSection)
        m_lowerSection = m_sections[m_last].lowerName;
    else
        LowerInto(section, m_lowerSection);
    const std::string& lowerSection = m_lowerSection;
    Section* sec = FindSection(section, lowerSection);

    if (!keyIn) {
        if (sec) {
            m_sections.erase(m_sections.begin() + (sec - m_sections.data()));
            IndexSections();
        }
        return true;
    }
    m_key.assign(keyIn + keyAt, keyLength);
    const std::string& key = m_key;
    LowerInto(key, m_lowerKey);
    if (sec && sec->lists > 0)
        SplitLists(*sec, m_lowerKey);
    if (!value) {
        m_replayable = false;
        if (!sec)
            return true;
        auto k = sec->keys.find(m_lowerKey);
        if (k == sec->keys.end())
            return true;
        sec->lines.erase(sec->lines.begin() + static_cast<long>(k->second));
        IndexKeys(*sec);
        return true;
    }

    std::string text;
    text.reserve(key.size() + 1 + std::strlen(value));
    text += key;
    text += '=';
    const size_t valueAt = text.size();
    text += value;
    for (size_t i = valueAt; i < text.size(); ++i)
        if (text[i] == '\n' || text[i] == '\r')
            text[i] = ' ';
    if (sec) {
        auto k = sec->keys.find(m_lowerKey);
        if (k != sec->keys.end()) {
            // The key keeps the spelling of its first write.
            std::string& line = sec->lines[k->second].text;
            line.replace(line.find('=') + 1, std::string::npos, text, valueAt, std::string::npos);
            Record(sectionIn, keyIn, static_cast<size_t>(sec - m_sections.data()), k->second, false, 0);
            return true;
        }
        // After the section's last non-empty line; only empty lines move, so the key lines keep their places.
        size_t at = sec->lines.size();
        while (at > 0 && IsEmptyLine(sec->lines[at - 1].text))
            --at;
        sec->lines.insert(sec->lines.begin() + static_cast<long>(at), Line{std::move(text), true, {}});
        sec->keys.emplace(m_lowerKey, at);
        Record(sectionIn, keyIn, static_cast<size_t>(sec - m_sections.data()), at, false, 0);
        return true;
    }
    if (!m_sections.empty()) {
        std::vector<Line>& last = m_sections.back().lines;
        if (last.empty() || !IsEmptyLine(last.back().text))
            last.push_back(Line{});
    }
    Section s;
    s.header = "[" + section + "]";
    s.lowerName = lowerSection;
    s.lines.push_back(Line{std::move(text), true, {}});
    s.keys.emplace(m_lowerKey, 0);
    m_sections.push_back(std::move(s));
    m_index.emplace(lowerSection, m_sections.size() - 1);
    m_lastName = section;
    m_last = m_sections.size() - 1;
    Record(sectionIn, keyIn, m_last, 0, false, 0);
    return true;
}

void CIniTextBuilder::WriteOneByOne(const char* section, const std::string& stem, size_t count,
                                    const std::function<const char*(size_t)>& value) {
    Write(section, (stem + "Cnt").c_str(), std::to_string(count).c_str());
    std::string key = stem;
    for (size_t i = 0; i < count; ++i) {
        key.resize(stem.size());
        key += std::to_string(i + 1);
        Write(section, key.c_str(), value(i));
    }
}

void CIniTextBuilder::ListText(std::string& text, const std::string& stem, size_t count,
                               const std::function<const char*(size_t)>& value, size_t first) {
    text.clear();
    size_t size = 0;
    for (size_t i = 0; i < count; ++i)
        size += stem.size() + 22 + std::strlen(value(i));
    text.reserve(size);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += '\n';
        text += stem;
        char number[24];
        text.append(number, static_cast<size_t>(std::snprintf(number, sizeof number, "%zu", i + first)));
        text += '=';
        const size_t at = text.size();
        text += value(i);
        for (size_t j = at; j < text.size(); ++j)
            if (text[j] == '\n' || text[j] == '\r')
                text[j] = ' ';
    }
}

void CIniTextBuilder::WriteArray(const char* sectionIn, const char* nameIn, size_t count,
                                 const std::function<const char*(size_t)>& value) {
    const char* nameText = nameIn ? nameIn : "";
    if (m_replaying && ReplayArray(sectionIn, nameText, count, value))
        return;
    const std::string name = nameText;
    const std::string stem = name + ".";
    const std::string lowerStem = Lower(stem);
    // In one piece only where that gives the same text: keys that need no trimming and that no key of
    // the section has yet, values that are there.
    bool whole = sectionIn && !HasLineBreak(sectionIn) && !HasLineBreak(stem.c_str()) &&
                 stem.find('=') == std::string::npos && !IsBlank(stem[0]);
    for (size_t i = 0; whole && i < count; ++i)
        whole = value(i) != nullptr;
    if (whole) {
        const std::string section = Trim(sectionIn);
        if (const Section* sec = FindSection(section, Lower(section))) {
            for (const auto& k : sec->keys)
                if (k.first.compare(0, lowerStem.size(), lowerStem) == 0)
                    whole = false;
            for (const Line& l : sec->lines)
                if (!l.listStem.empty() && l.listStem == lowerStem)
                    whole = false;
        }
    }
    if (!whole) {
        WriteOneByOne(sectionIn, stem, count, value);
        return;
    }
    m_inList = true;
    const bool written = Write(sectionIn, (stem + "Cnt").c_str(), std::to_string(count).c_str());
    m_inList = false;
    if (!written)
        return;
    if (count == 0) {
        Record(sectionIn, nameText, m_lastSec, m_lastLine, true, 0);
        return;
    }
    Section& sec = m_sections[m_last];
    Line list{{}, true, lowerStem};
    ListText(list.text, stem, count, value);
    size_t at = sec.lines.size();
    while (at > 0 && IsEmptyLine(sec.lines[at - 1].text))
        --at;
    sec.lines.insert(sec.lines.begin() + static_cast<long>(at), std::move(list));
    ++sec.lists;
    Record(sectionIn, nameText, m_lastSec, m_lastLine, true, count);
    if (m_recording) {
        m_steps.back().listLine = at;
        m_steps.back().values.reserve(count);
        for (size_t i = 0; i < count; ++i)
            m_steps.back().values.emplace_back(value(i));
    }
}

void CIniTextBuilder::Record(const char* section, const char* key, size_t sec, size_t line, bool list,
                             size_t count) {
    m_lastSec = sec;
    m_lastLine = line;
    if (!m_recording || m_inList)
        return;
    Step step;
    step.section = section;
    step.key = key;
    step.sec = sec;
    step.line = line;
    step.listLine = std::string::npos;
    step.list = list;
    step.valueAt = m_sections[sec].lines[line].text.find('=') + 1;
    step.count = count;
    m_steps.push_back(std::move(step));
}

void CIniTextBuilder::LogValue(const char* value) {
    m_log += value;
    m_log += '\0';
}

bool CIniTextBuilder::ReplayWrite(const char* section, const char* key, const char* value) {
    if (m_next >= m_steps.size()) {
        // Writes past the round before's: they go on as new writes.
        m_replaying = false;
        return false;
    }
    const Step& st = m_steps[m_next];
    if (st.list || !section || !key || !value || st.section != section || st.key != key) {
        Diverge();
        return false;
    }
    std::string& line = m_sections[st.sec].lines[st.line].text;
    line.replace(st.valueAt, std::string::npos, value);
    for (size_t i = st.valueAt; i < line.size(); ++i)
        if (line[i] == '\n' || line[i] == '\r')
            line[i] = ' ';
    m_logSteps.emplace_back(m_log.size(), 1);
    LogValue(value);
    ++m_next;
    return true;
}

bool CIniTextBuilder::ReplayArray(const char* section, const char* name, size_t count,
                                  const std::function<const char*(size_t)>& value) {
    if (m_next >= m_steps.size()) {
        m_replaying = false;
        return false;
    }
    Step& st = m_steps[m_next];
    if (!st.list) {
        // The round before wrote this list key by key (or something else here): so do we, and the writes
        // repeat or part from the round before one by one.
        WriteOneByOne(section, std::string(name) + ".", count, value);
        return true;
    }
    bool same = section && st.section == section && st.key == name && (count == 0) == (st.count == 0);
    // A list that only grew keeps its text and gets the new lines: a file list written at every poll then
    // costs one comparison of its earlier names, not the whole text again.
    size_t kept = 0;
    for (size_t i = 0; same && i < count; ++i) {
        const char* v = value(i);
        same = v != nullptr;
        if (same && kept == i && i < st.values.size() && std::strcmp(st.values[i].c_str(), v) == 0)
            ++kept;
    }
    if (!same) {
        Diverge();
        return false;
    }
    std::string& cnt = m_sections[st.sec].lines[st.line].text;
    cnt.replace(st.valueAt, std::string::npos, std::to_string(count));
    if (count > 0) {
        std::string& text = m_sections[st.sec].lines[st.listLine].text;
        const std::string stem = std::string(name) + ".";
        if (kept == st.values.size() && kept > 0) {
            std::string more;
            ListText(
                more, stem, count - kept, [&](size_t i) { return value(kept + i); }, kept + 1);
            if (!more.empty()) {
                text += '\n';
                text += more;
            }
        } else {
            ListText(text, stem, count, value);
        }
    }
    st.values.resize(count);
    for (size_t i = kept; i < count; ++i)
        st.values[i] = value(i);
    st.count = count;
    // Diverge takes a list's values from its step.
    m_logSteps.emplace_back(m_log.size(), 0);
    ++m_next;
    return true;
}

void CIniTextBuilder::Diverge() {
    const std::vector<Step> steps = std::move(m_steps);
    const std::string log = std::move(m_log);
    const std::vector<std::pair<size_t, size_t>> logSteps = std::move(m_logSteps);
    const size_t repeated = m_next;
    Clear();
    m_steps.clear();
    m_log.clear();
    m_logSteps.clear();
    m_replaying = false;
    m_replayable = true;
    m_next = 0;
    std::vector<const char*> values;
    for (size_t i = 0; i < repeated; ++i) {
        const Step& st = steps[i];
        values.clear();
        if (st.list)
            for (const std::string& v : st.values)
                values.push_back(v.c_str());
        for (size_t j = 0, at = logSteps[i].first; j < logSteps[i].second; ++j) {
            values.push_back(log.data() + at);
            at += std::strlen(log.data() + at) + 1;
        }
        if (st.list)
            WriteArray(st.section.c_str(), st.key.c_str(), values.size(),
                       [&values](size_t j) { return values[j]; });
        else
            Write(st.section.c_str(), st.key.c_str(), values[0]);
    }
}

void CIniTextBuilder::Clear() {
    m_sections.clear();
    m_index.clear();
    m_lastName.clear();
    m_last = 0;
}

void CIniTextBuilder::Restart() {
    m_recording = true;
    if (!m_replayable || m_steps.empty()) {
        Clear();
        m_steps.clear();
        m_replayable = true;
        m_replaying = false;
    } else {
        m_replaying = true;
    }
    m_next = 0;
    m_log.clear();
    m_logSteps.clear();
}

void CIniTextBuilder::Settle() {
    if (m_replaying && m_next < m_steps.size())
        Diverge();
    m_replaying = false;
}

std::string CIniTextBuilder::Text() const {
    size_t size = 0;
    for (const Section& s : m_sections) {
        size += s.header.size() + 1;
        for (const Line& l : s.lines)
            size += l.text.size() + 1;
    }
    std::string out;
    out.reserve(size);
    for (const Section& s : m_sections) {
        out += s.header;
        out += '\n';
        for (const Line& l : s.lines) {
            out += l.text;
            out += '\n';
        }
    }
    return out;
}
