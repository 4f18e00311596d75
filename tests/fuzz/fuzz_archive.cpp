// Any bytes as settings records of a document (also a sweep's result history and a chart's annotation list,
// a generator's "*.sgs" stream and the engine's block of the document) or as a directivity or
// reference-curve file: every reader
// either takes a record, which stores and loads back to the same bytes, or refuses it (the archive
// exception, or the file reader's error result). The first byte chooses the reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dsp/thd_meter_history.h"
#include "engine/pulse_histogram.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/framework/archive.h"
#include "platform/system/message_box.h"
#include "plot/styles/line_style.h"
#include "plot/styles/plot_colors.h"
#include "plot/styles/plot_element_list.h"
#include "settings/axis_prop.h"
#include "settings/channel_settings.h"
#include "settings/curve_data.h"
#include "settings/overlay_settings.h"
#include "settings/param_view_settings.h"
#include "settings/polar_sweep_settings.h"
#include "settings/ref_curve.h"
#include "settings/time_bin.h"
#include "settings/vectorscope_settings.h"
#include "settings/window_settings.h"

namespace {

template <class T> std::vector<BYTE> Store(T& record) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    return mem.GetData();
}

// Loads records one after the other until the bytes run out or are refused.
template <class T> void LoadAll(const uint8_t* data, size_t size) {
    CMemFile mem(data, static_cast<UINT>(size));
    CArchive ar(&mem, CArchive::load);
    for (int n = 0; n < 64; ++n) {
        T record;
        try {
            record.Serialize(ar);
        } catch (CArchiveException* e) {
            e->Delete();
            return;
        }
        const std::vector<BYTE> first = Store(record);
        T again;
        CMemFile back(first.data(), static_cast<UINT>(first.size()));
        CArchive in(&back, CArchive::load);
        again.Serialize(in); // must not throw: it is our own record
        if (Store(again) != first)
            std::abort();
    }
}

const std::string& TempPath() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string p = std::string(base && *base ? base : "/tmp") + "/fuzz_archive-XXXXXX";
        int fd = mkstemp(p.data());
        if (fd >= 0)
            close(fd);
        std::atexit([] { unlink(TempPath().c_str()); });
        return p;
    }();
    return path;
}

bool WriteTemp(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(TempPath().c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void ReadPolar(const uint8_t* data, size_t size) {
    if (!WriteTemp(data, size))
        return;
    CPolar_sweep_results r;
    if (r.readFile(TempPath().c_str()) != 0)
        return;
    if (static_cast<int>(r.rows.size()) != r.angles)
        std::abort();
    for (const std::vector<float>& row : r.rows)
        if (row.size() != static_cast<size_t>(r.channels) * r.bins)
            std::abort();
    (void)r.getValue(0, 0);
}

void ReadRefText(const uint8_t* data, size_t size) {
    if (!WriteTemp(data, size))
        return;
    CRefCurve c;
    const int n = c.loadText(TempPath().c_str());
    if (n < 0 || static_cast<size_t>(n) != c.y.size() || n > CRefCurve::kMaxPairs + static_cast<int>(size))
        std::abort();
}

// The colour table also proves that no load reaches past its 1,024 entries.
void LoadColors(const uint8_t* data, size_t size) {
    LoadAll<CPlotColors>(data, size);
    CMemFile mem(data, static_cast<UINT>(size));
    CArchive ar(&mem, CArchive::load);
    CPlotColors t;
    try {
        t.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return;
    }
    if (t.m_count < 0 || t.m_count > PLOT_COLOR_TABLE_SIZE || size < 4 + static_cast<size_t>(t.m_count) * 20)
        std::abort();
}

// A history that loads holds exactly the arrays its counts ask for, all of them read from the bytes.
void LoadHistory(const uint8_t* data, size_t size) {
    LoadAll<CTHDmeterHistory>(data, size);
    CMemFile mem(data, static_cast<UINT>(size));
    CArchive ar(&mem, CArchive::load);
    CTHDmeterHistory h;
    try {
        h.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        if (h.m_nSteps != 0 || !h.m_spectra.empty() || !h.m_RMS.empty())
            std::abort();
        return;
    }
    const size_t S = h.m_nSteps, C = h.m_nChannels, H = h.m_nHarmonics, M = h.m_nSpectrumLength;
    if (h.m_spectra.size() != S * C * M || h.m_harmonics.size() != S * C * H ||
        h.m_RMStrack.size() != S * C || h.m_spectrumFrequency.size() != M ||
        24 + 8 * (3 * S + S * C * M + M + S * C * H + 8 * S * C) > size)
        std::abort();
    (void)h.getValue(THD_ITEM_RMS_WATT, h.m_nSteps - 1, h.m_nChannels - 1);
    (void)h.getValue(THD_ITEM_HARMONIC_LAST, 0, 0);
}

// The engine block: a refused block leaves the engine exactly as it was, an accepted one stores back to
// bytes that load and store again to the same bytes. One engine for every input (it is large); its
// registry, program folder and working folder are the fuzzer's own temporary ones (removed at the end),
// and message boxes are answered silently.
CSoundIn& FuzzEngine() {
    static CSoundIn* engine = [] {
        static const std::string base = TempPath() + ".d";
        mkdir(base.c_str(), 0700);
        setenv("QVX_CONFIG_HOME", base.c_str(), 1);
        if (chdir(base.c_str()) != 0)
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(base, ec);
        });
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        auto* e = new CSoundIn;
        e->m_strProgramFolder = base.c_str(); // never a generator program to start
        return e;
    }();
    return *engine;
}

void LoadEngineBlock(const uint8_t* data, size_t size) {
    CSoundIn& e = FuzzEngine();
    const std::vector<BYTE> before = Store(e);
    CMemFile mem(data, static_cast<UINT>(size));
    CArchive ar(&mem, CArchive::load);
    try {
        e.Serialize(ar);
    } catch (CArchiveException* x) {
        x->Delete();
        if (Store(e) != before)
            std::abort();
        return;
    }
    if (e.m_dResistor < -1.0) { // the wrong-magic marker: nothing else read
        e.m_dResistor = 22.0;
        return;
    }
    const std::vector<BYTE> first = Store(e);
    CMemFile back(first.data(), static_cast<UINT>(first.size()));
    CArchive in(&back, CArchive::load);
    e.Serialize(in); // must not throw: it is our own block
    if (Store(e) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t kind = data[0];
    ++data;
    --size;
    switch (kind % 19) {
    case 0:
        LoadAll<CLineStyle>(data, size);
        break;
    case 1:
        LoadAll<Cchannel_settings>(data, size);
        break;
    case 2:
        LoadAll<CAxisProp>(data, size);
        break;
    case 3:
        LoadAll<Ccurve_data>(data, size);
        break;
    case 4:
        LoadAll<COverlay_settings>(data, size);
        break;
    case 5:
        LoadAll<DynamicOverlay>(data, size);
        break;
    case 6:
        LoadAll<CVectorscope_settings>(data, size);
        break;
    case 7:
        LoadAll<CWindow_settings>(data, size);
        break;
    case 8:
        LoadAll<CParamView_settings>(data, size);
        break;
    case 9:
        LoadAll<CTimeBinSerial>(data, size);
        break;
    case 10:
        LoadAll<CRefCurve>(data, size);
        break;
    case 11:
        ReadPolar(data, size);
        break;
    case 12:
        ReadRefText(data, size);
        break;
    case 13:
        LoadColors(data, size);
        break;
    case 14:
        LoadHistory(data, size);
        break;
    case 15:
        LoadAll<CPulseHistogram>(data, size);
        break;
    case 16:
        LoadAll<CPlotElementList>(data, size);
        break;
    case 17:
        FuzzEngine(); // message boxes answered silently
        LoadAll<CSigGen_settings>(data, size);
        break;
    case 18:
        LoadEngineBlock(data, size);
        break;
    }
    return 0;
}
