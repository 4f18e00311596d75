#include "room/din18041_report.h"

#include <algorithm>
#include <vector>

#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/decimal_comma.h"
#include "room/din18041_persons_absorption.h"
#include "room/reverb_results.h"
#include "room/wizard_reverb_settings.h"

namespace {

CString Number(const char* format, double v) {
    CString s;
    s.Format(format, v);
    ApplyDecimalComma(s);
    return s;
}

void EmptyRoomLines(CHtmlWriter& writer) {
    writer.WriteLineBR("Die Messung erfolgte im unbesetzten Raum");
    writer.WriteLineBR("Durch Personen wurde folgende zusätzliche Absorptionsfläche berechnet");
}

void PersonsTable(CHtmlWriter& writer, const CDIN18041_2016& room) {
    CDIN18041PersonsAbsorption persons(room.m_personCounts);
    persons.Compute();
    CStringArray rows[2];
    rows[0].Add("Frequenz [Hz]");
    rows[1].Add("Fläche [m²]");
    for (int b = 0; b < CDIN18041PersonsAbsorption::kBands; b++) {
        rows[0].Add(Number("%.0f", CDIN18041PersonsAbsorption::kBandCentres[b]));
        rows[1].Add(Number("%.2f", persons.m_sum[b]));
    }
    writer.WriteLine(HtmlTableList(rows, 2));
}

} // namespace

void createReport_DIN18041(CHtmlWriter& writer, const CReverb_results& results,
                           const CWizardReverb_settings& settings) {
    const CDIN18041_limits& limits = settings.m_din18041;
    if (!limits.m_show)
        return;
    CString line;
    if (limits.m_version == CDIN18041_limits::kVersion2004) {
        const CDIN18041& room = limits.m_din2004;
        writer.H2("DIN18041:2004");
        writer.WriteLineBR("Raumgruppe: " + room.GetRoomTypeName());
        writer.WriteLineBR(Number("Raumvolumen: %.1fm³", room.m_volume));
        if (room.m_calcForEmptyRoom == 0)
            EmptyRoomLines(writer);
        return;
    }

    const CDIN18041_2016& room = limits.m_din2016;
    writer.H2("DIN18041:2016");
    writer.WriteLineBR("Raumgruppe: " + room.GetRoomGroupText());
    writer.WriteLineBR(Number("Raumvolumen: %.1fm³", room.m_volume));
    if (room.m_roomGroup == CDIN18041_2016::kGroupB)
        writer.WriteLineBR(Number("Lichte Höhe des Raumes: %.1fm", room.m_height));
    writer.BR();

    const int bands = std::clamp(results.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
    const bool empty = room.m_persons == 1 || room.m_persons == 2;
    std::vector<CStringArray> rows(bands + 1);
    if (empty) {
        EmptyRoomLines(writer);
        PersonsTable(writer, room);
        for (const char* h : {"Frequenz [Hz]", "T20 unbesetzt (gemessen) [s]", "T20 besetzt berechnet [s]",
                              "Grenzwert besetzt min [s]", "Grenzwert besetzt max [s]"})
            rows[0].Add(h);
    } else {
        writer.WriteLineBR("Die Messung erfolgte im besetzten Raum");
        for (const char* h : {"Frequenz [Hz]", "T20 besetzt (gemessen) [s]", "Grenzwert besetzt min [s]",
                              "Grenzwert besetzt max [s]"})
            rows[0].Add(h);
    }
    for (int i = 0; i < bands; i++) {
        const double f = results.oct3Fcenter[i], t20 = results.oct3T20[i];
        CStringArray& row = rows[i + 1];
        row.Add(Number("%.1f", f));
        row.Add(Number("%.2f", t20));
        if (empty)
            row.Add(Number("%.2f", room.OccupiedReverbTime(t20, f)));
        row.Add(Number("%.2f", room.MinLimit(f)));
        row.Add(Number("%.2f", room.MaxLimit(f)));
    }
    writer.WriteLine(HtmlTableList(rows.data(), static_cast<int>(rows.size())));
}
