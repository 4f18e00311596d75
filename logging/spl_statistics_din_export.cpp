// CSPL_Statistics: the DIN 15905-5 results of a report folder: the protocol page "DIN15905.htm" and the
// block table "export.csv". The listed interval files are loaded into a logger of their own, so that a
// running measurement keeps its ring.
#include <cmath>
#include <memory>
#include <string>

#include "common/decimal_comma.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "common/text_list_file.h"
#include "logging/spl_statistics.h"
#include "platform/system/atomic_file.h"
#include "platform/system/checked_file.h"
#include "platform/system/debug_output.h"

namespace {

// The listed names that are plain file names of the folder.
void ReadBlockList(const CString& folder, CStringArray& names) {
    CStringArray list;
    names.RemoveAll();
    // A list that cannot be read leaves names empty, which both exports take as no interval files.
    if (LoadStringArray(JoinPath(folder, "blocks.list"), list) != 0)
        return;
    // Names with a path in them, and the two dot entries, are dropped, so JoinPath on a listed
    // name stays inside the folder.
    for (int i = 0; i < list.GetSize(); ++i)
        if (IsSinglePathComponent(list[i]) && list[i] != "." && list[i] != "..")
            names.Add(list[i]);
}

} // namespace

// Builds the page from the last listed interval file alone: writeDIN15905Interval saves the blocks
// of all intervals so far into each file, so the newest one holds the whole table. With an empty
// list or a failed load the blocks and protocol already in this object are used. The result is 0
// even when no page could be written.
int CSPL_Statistics::exportDIN15905() {
    const CString folder = m_reportFolder;
    CStringArray names;
    ReadBlockList(folder, names);
    m_data.m_DIN15905_block_info.m_autoFileList.Copy(names);
    if (names.GetSize() > 0) {
        auto loaded = std::make_unique<CSPL_Statistics>();
        if (loaded->LoadFromIni_SPL(JoinPath(folder, names[names.GetSize() - 1]), "", 0, 0, 1) == 0) {
            m_DIN15905_blocks = loaded->m_DIN15905_blocks;
            m_data.m_DIN15905_protocol = loaded->m_data.m_DIN15905_protocol;
        }
    }
    const CString target = JoinPath(folder, "DIN15905.htm");
    const CString temp = target + ".tmp";
    CHtmlWriter page;
    page.m_path = temp;
    page.m_title = "";
    if (!page.Open())
        return 0;
    const CDIN15905_protocol& protocol = m_data.m_DIN15905_protocol;
    protocol.writeEventHtml(page);
    protocol.writeMeasurementHtml(page);
    page.H1("Messergebnisse");
    CStringArray start, duration, leq, peak;
    for (const CDIN15905_block& b : m_DIN15905_blocks) {
        start.Add(b.m_start.Format("%A, %B %d, %Y %H:%M:%S"));
        duration.Add(FormatDuration(b.m_duration));
        CString t;
        // m_LeqA is a linear value, and the protocol's K1 is added in dB: 0.01 with a K1 of 2
        // gives -40 + 2 = "-38.0dB". The peak below takes K2 in the same way.
        t.Format("%.1fdB", 20.0 * std::log10(b.m_LeqA) + protocol.m_K1);
        leq.Add(t);
        t.Format("Peak(C) %.1fdB", 20.0 * std::log10(b.m_PeakC) + protocol.m_K2);
        peak.Add(t);
    }
    page.WriteText(HtmlTable4Texts(start, duration, leq, peak, "Beginn der Messung", "Dauer", "LAEQ [dB]", "CPEAK [dB]"));
    // The page replaces the old one only when it is whole and on the disk.
    bool whole = page.Close() == 0;
    if (whole) {
        CCheckedFile written;
        // Reopened with "r+b", since "wb" would empty the page that was just written; the
        // reopening serves the sync only.
        whole = written.Open(temp.GetString(), "r+b") == 0 && written.Sync() == 0 && written.Close() == 0;
    }
    if (whole && RenameFileChecked(temp.GetString(), target.GetString()) == 0) {
        SyncFolder(folder.GetString());
    } else {
        OutputDebugString("DIN 15905 export: cannot write " + target + "\n");
        std::remove(temp.GetString());
    }
    return 0;
}

// Returns -1 for an empty list and -2 for a failed write. An interval file that does not load adds
// no rows, only the blank line that ends its group.
int CSPL_Statistics::exportBlocksCsv(const CString& folder) {
    CStringArray names;
    ReadBlockList(folder, names);
    if (names.GetSize() == 0)
        return -1;
    std::string text;
    int64_t row = 0;
    double fast = m_data.m_dIntervalFast;
    for (int i = 0; i < names.GetSize(); ++i) {
        CSPL_Statistics logger;
        if (logger.LoadFromIni_SPL(JoinPath(folder, names[i]), "", 0, 0, 1) == 0) {
            fast = logger.m_data.m_dIntervalFast;
            const int64_t blocks = logger.getUsableBlocks();
            for (int64_t k = 0; k < blocks; ++k, ++row) {
                CString time;
                // The row number runs on across the files, so the time does not restart: at 0.1 s
                // and 600 blocks in the first file, the second begins at 60.000.
                time.Format("%.3f", static_cast<double>(row) * fast);
                ApplyDecimalComma(time);
                CString line = time + ";";
                // Column order is A, Z, C: channel 1 is the one the interval's LeqA is taken from,
                // 0 the one saved as "Energy Z", 2 the one used for the C peak.
                for (int w : {1, 0, 2})
                    line += FormatLevel(20.0 * std::log10(logger.getBlockValue(kValueRms, k, w, -1))) + ";";
                text += line.GetString();
                text += "\n";
            }
        }
        text += "\n";
    }
    return WriteFileAtomically(JoinPath(folder, "export.csv").GetString(), text, true) == 0 ? 0 : -2;
}
