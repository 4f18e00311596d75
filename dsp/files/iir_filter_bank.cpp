#include "dsp/files/iir_filter_bank.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/random_numbers.h"
#include "common/text_table.h"
#include "common/zip_helpers.h"
#include "dsp/iir_filter_settings.h"
#include "platform/framework/arrays.h"

namespace {

const char* const kSectionMember = "eq_IIR2";
const char* const kFilterMember = "eq_IIRana";

// Every ';'-separated part a finite number, the first two whole numbers within the int range; false for
// anything else (an empty part too).
bool ParseLine(const CString& line, int& filter, int& channel) {
    const std::string& text = line.str();
    std::vector<double> values;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(';', start);
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const char* p = part.c_str();
        char* after = nullptr;
        errno = 0;
        const double v = std::strtod(p, &after);
        if (after == p || errno == ERANGE || !std::isfinite(v))
            return false;
        while (*after == ' ' || *after == '\t' || *after == '\r' || *after == '\n')
            after++;
        if (*after)
            return false;
        values.push_back(v);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (values.size() < 2)
        return false;
    for (int i = 0; i < 2; i++)
        if (values[i] != std::floor(values[i]) || values[i] < -2147483648.0 || values[i] > 2147483647.0)
            return false;
    filter = static_cast<int>(values[0]);
    channel = static_cast<int>(values[1]);
    return true;
}

bool Names(int filter, int channel) {
    return filter >= 0 && filter < CIIRfilterBank::kFilters && channel >= 0 &&
           channel < CIIRfilterBank::kChannels;
}

// A folder of the caller's own below the program's temporary folder, or "" when none could be made.
CString MakePrivateFolder() {
    const CString base = GetTempFolder();
    CreateDirectoryRecursive(base);
    for (int attempt = 0; attempt < 16; attempt++) {
        const CString folder = base + "/" + RandomText(16);
        if (CreateDirectoryExclusive(folder))
            return folder;
    }
    return "";
}

bool WriteLines(const CString& path, const std::vector<CString>& lines) {
    FILE* f = std::fopen(path.GetString(), "w");
    if (!f)
        return false;
    bool ok = true;
    for (const CString& l : lines)
        ok = ok && std::fprintf(f, "%s\n", l.GetString()) >= 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace

CIIRfilterBank::CIIRfilterBank()
    : m_filters(new CIIRfilter[kChannels * kFilters]), m_sections(new CBiquadBilinear[kChannels * kFilters]),
      m_equalizers(new CParametricEQ[kChannels]) {}

CIIRfilterBank::~CIIRfilterBank() = default;

void CIIRfilterBank::designAll(double rate) {
    for (int i = 0; i < kChannels * kFilters; i++) {
        m_filters[i].m_sampleRate = rate;
        m_filters[i].design();
        m_sections[i].m_fs = rate;
        m_sections[i].design();
    }
}

void CIIRfilterBank::processChannel(float* samples, int count, int channel) {
    if (channel < 0 || channel >= kChannels)
        return;
    for (int k = 0; k < kFilters; k++) {
        filter(channel, k).process(samples, count);
        section(channel, k).process(samples, count);
    }
}

int CIIRfilterBank::equalizeFile(const CString& source, const CString& target) {
    // Writing into the file that is being read would destroy what is still to be read.
    if (IsSameFileLong(source, target))
        return -1;
    Cwavread in;
    in.m_loop = 0;
    in.open(source);
    const CAudioFileInfo& info = in.m_info;
    const int channels = info.m_channels;
    if (!in.isOpen() || channels < 1 || info.m_frames < 1)
        return -1;
    std::vector<double> gain(static_cast<size_t>(channels), m_dGain);
    for (int c = 0; c < channels; c++) {
        const double scale = info.getChannelScale(c);
        if (scale != 1.0)
            gain[static_cast<size_t>(c)] = scale;
    }
    designAll(info.m_sampleRate);
    for (int c = 0; c < kChannels; c++)
        for (int k = 0; k < kFilters; k++) {
            filter(c, k).reset();
            section(c, k).m_section[0].clearState();
            section(c, k).m_section[1].clearState();
        }

    Cwavwrite out;
    out.m_inputRate = info.m_sampleRate;
    out.m_channels = channels;
    if (info.isFloat32() || info.m_formatTag == wave::kTagFloat ||
        !(info.m_bitsPerSample == 8 || info.m_bitsPerSample == 16 || info.m_bitsPerSample == 24)) {
        out.setFormatFloat32();
    } else {
        out.setFormatPCM();
        out.m_bits = info.m_bitsPerSample;
    }
    if (!out.open(target)) {
        in.close();
        return -1;
    }
    std::vector<float> block(static_cast<size_t>(kBlockFrames) * channels);
    int result = 0;
    for (;;) {
        const int n = in.readAll(block.data(), kBlockFrames, 1);
        if (n <= 0)
            break;
        // The reader puts channel c at c * kBlockFrames, the writer takes it at c * n.
        for (int c = 0; c < channels; c++) {
            float* x = block.data() + static_cast<size_t>(c) * kBlockFrames;
            const float g = static_cast<float>(gain[static_cast<size_t>(c)]);
            for (int i = 0; i < n; i++)
                x[i] *= g;
            processChannel(x, n, c);
            if (n < kBlockFrames)
                std::copy(x, x + n, block.data() + static_cast<size_t>(c) * n);
        }
        if (out.write(block.data(), n, 1) < 0 || !out.isOpen()) {
            result = -1;
            break;
        }
    }
    in.close();
    out.close();
    if (!out.getError().IsEmpty())
        result = -1;
    return result;
}

void CIIRfilterBank::resetSections() {
    for (int i = 0; i < kChannels * kFilters; i++)
        m_sections[i].reset();
}

void CIIRfilterBank::resetFilters() {
    CIIRfilterSettings defaults;
    defaults.SetDefaults();
    for (int i = 0; i < kChannels * kFilters; i++) {
        m_filters[i].setParams(defaults);
        m_filters[i].reset();
    }
}

bool CIIRfilterBank::readSectionLine(const CString& line) {
    int k, channel;
    if (!ParseLine(line, k, channel) || !Names(k, channel))
        return false;
    section(channel, k).fromText(line);
    return true;
}

bool CIIRfilterBank::readFilterLine(const CString& line) {
    int k, channel;
    if (!ParseLine(line, k, channel) || !Names(k, channel))
        return false;
    CIIRfilterSettings s;
    s.FromText(line);
    filter(channel, k).setParams(s);
    return true;
}

int CIIRfilterBank::SaveEqualizerFile(const CString& archivePath) {
    // The members are written in a folder of our own, so that no file beside the target is touched.
    const CString folder = MakePrivateFolder();
    if (folder.IsEmpty())
        return -1;
    std::vector<CString> sections, filters;
    for (int c = 0; c < kChannels; c++)
        for (int k = 0; k < kFilters; k++) {
            sections.push_back(section(c, k).toText(k, c));
            CIIRfilterSettings s;
            filter(c, k).getParams(s);
            filters.push_back(s.ToText(k, c));
        }
    const CString archive = folder + "/equalizer.zip";
    bool ok = true;
    for (const auto& member :
         {std::make_pair(kSectionMember, &sections), std::make_pair(kFilterMember, &filters)}) {
        const CString file = folder + "/" + member.first;
        ok = ok && WriteLines(file, *member.second);
        if (ok)
            ZipAddFile(archive, file);
        DeleteFileLong(file);
    }
    ok = ok && FileExistsLong(archive) && CopyFileLong(archive, archivePath);
    ShellDeletePath(folder);
    return ok ? 0 : -1;
}

int CIIRfilterBank::LoadEqualizerFile(const CString& archivePath) {
    if (!FileExistsLong(archivePath) || IsDirectoryLong(archivePath))
        return -1;
    // The archive is a user's file: it is unpacked in a folder of our own, and only the two members.
    const CString folder = MakePrivateFolder();
    if (folder.IsEmpty())
        return -1;
    const CString copy = folder + "/equalizer.zip";
    CStringArray sectionLines, filterLines;
    bool haveSections = false, haveFilters = false;
    if (CopyFileLong(archivePath, copy)) {
        CStringArray members;
        members.Add(kSectionMember);
        members.Add(kFilterMember);
        UnzipArchive(copy, members);
        const CString sectionFile = folder + "/" + kSectionMember, filterFile = folder + "/" + kFilterMember;
        haveSections = FileExistsLong(sectionFile) && !IsDirectoryLong(sectionFile);
        haveFilters = FileExistsLong(filterFile) && !IsDirectoryLong(filterFile);
        if (haveSections)
            ReadTextLines(sectionFile, sectionLines);
        if (haveFilters)
            ReadTextLines(filterFile, filterLines);
    }
    ShellDeletePath(folder);
    if (!haveSections && !haveFilters)
        return -1;
    resetSections();
    for (int i = 0; i < sectionLines.GetSize(); i++)
        readSectionLine(sectionLines[i]);
    resetFilters();
    for (int i = 0; i < filterLines.GetSize(); i++)
        readFilterLine(filterLines[i]);
    return 0;
}
