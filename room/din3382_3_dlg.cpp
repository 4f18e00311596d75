#include "room/din3382_3_dlg.h"

#include <algorithm>
#include <mutex>

#include "common/controls/file_choosers.h"
#include "common/html_writer.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/shell_functions.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "room/report_version_lines.h"
#include "room/spectrum_dlg.h"

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD_DIN3382_3, "DIN3383_3", 260, 130);
        t.items = {
            GroupBox("Pegel", -1, 7, 7, 80, 40),
            PushButton("Daten", IDC_DIN3382_LEVEL_DATA, 17, 22, 60, 14),
            GroupBox("STI", -1, 95, 7, 80, 40),
            PushButton("Daten", IDC_DIN3382_STI_DATA, 105, 22, 60, 14),
            LText("Linie", -1, 7, 58, 30, 8),
            ComboBox(IDC_DIN3382_LINE, 40, 56, 60, 100),
            PushButton("Neu", IDC_DIN3382_NEW, 105, 56, 30, 14),
            PushButton("X", IDC_DIN3382_DELETE, 140, 56, 20, 14),
            PushButton("Demo", IDC_DIN3382_DEMO, 7, 80, 50, 14),
            PushButton("Laden", IDC_DIN3382_LOAD, 62, 80, 50, 14),
            PushButton("Speichern", IDC_DIN3382_SAVE, 117, 80, 50, 14),
            PushButton("Report", IDC_DIN3382_REPORT, 172, 80, 50, 14),
            DefPushButton("OK", IDOK, 200, 108, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CString LineSection(const CString& section, int i) {
    CString name;
    name.Format("Line %i", i);
    return section.IsEmpty() ? name : section + "." + name;
}

// Whether a line's section holds any of the line's keys.
bool HasLineSection(const CIniReader& ini, const CString& section) {
    static const char* const kKeys[] = {
        "Level distance.Cnt",      "Level dB.Cnt", "STI distance.Cnt", "STI.Cnt", "Ablenkungsabstand",
        "Vertraulichkeitsabstand", "Pegel in 4m",  "Abklingrate"};
    const char* const kMissing = "\x01";
    for (const char* key : kKeys)
        if (ini.ReadStringSz(section, key, kMissing) != kMissing)
            return true;
    return false;
}

const double kExampleLevelDistance[9] = {1, 2, 4.5, 6.5, 9, 11, 13, 17, 19};
const double kExampleLevel[9] = {57, 51, 44, 38, 34, 32, 28, 27, 26};
const double kExampleSTIDistance[10] = {1, 1.5, 4, 6.5, 9.2, 11.2, 13.8, 15.7, 18.8, 20.5};
const double kExampleSTI[10] = {0.9, 0.85, 0.75, 0.6, 0.48, 0.41, 0.35, 0.29, 0.3, 0.2};

} // namespace

BEGIN_MESSAGE_MAP(CDIN3382_3Dlg, CDialog)
ON_BN_CLICKED(IDC_DIN3382_LEVEL_DATA, OnLevelData)
ON_BN_CLICKED(IDC_DIN3382_STI_DATA, OnSTIData)
ON_BN_CLICKED(IDC_DIN3382_NEW, OnNew)
ON_BN_CLICKED(IDC_DIN3382_DELETE, OnDelete)
ON_BN_CLICKED(IDC_DIN3382_DEMO, OnDemo)
ON_CBN_SELCHANGE(IDC_DIN3382_LINE, OnLineChanged)
ON_BN_CLICKED(IDC_DIN3382_LOAD, OnLoad)
ON_BN_CLICKED(IDC_DIN3382_SAVE, OnSave)
ON_BN_CLICKED(IDC_DIN3382_REPORT, OnReport)
END_MESSAGE_MAP()

CDIN3382_3Dlg::CDIN3382_3Dlg(CWnd* pParent) : CDialog(IDD_DIN3382_3, pParent) {
    RegisterTemplate();
    AddLine();
}

CDIN3382_3Dlg::~CDIN3382_3Dlg() = default;

COpenPlanLine* CDIN3382_3Dlg::GetLine(int i) const {
    return i >= 0 && i < GetLineCount() ? m_lines[static_cast<size_t>(i)].get() : nullptr;
}

BOOL CDIN3382_3Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillLineBox();
    return TRUE;
}

void CDIN3382_3Dlg::FillLineBox() {
    auto* box = static_cast<CComboBox*>(GetSafeHwnd() ? GetDlgItem(IDC_DIN3382_LINE) : nullptr);
    if (!box)
        return;
    box->ResetContent();
    for (int i = 0; i < GetLineCount(); ++i) {
        CString number;
        number.Format("%i", i + 1);
        box->AddString(number);
    }
    box->SetCurSel(m_nCurrent);
}

void CDIN3382_3Dlg::OnLineChanged() {
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_DIN3382_LINE));
    if (box && box->GetCurSel() >= 0 && box->GetCurSel() < GetLineCount())
        m_nCurrent = box->GetCurSel();
}

void CDIN3382_3Dlg::AddLine() {
    m_lines.push_back(std::make_unique<COpenPlanLine>());
    m_nCurrent = GetLineCount() - 1;
    FillLineBox();
}

void CDIN3382_3Dlg::DeleteCurrentLine() {
    if (GetLineCount() < 2 || m_nCurrent < 0 || m_nCurrent >= GetLineCount())
        return;
    m_lines.erase(m_lines.begin() + m_nCurrent);
    m_nCurrent = 0;
    FillLineBox();
}

void CDIN3382_3Dlg::MakeExampleLines() {
    m_lines.clear();
    for (int r = 0; r < 3; ++r) {
        m_work[0].RemoveAll();
        m_work[1].RemoveAll();
        m_work[2].RemoveAll();
        m_work[3].RemoveAll();
        for (int i = 0; i < 9; ++i) {
            m_work[0].Add(kExampleLevelDistance[i] * (1.0 + 0.5 * r));
            m_work[1].Add(kExampleLevel[i] * (1.0 + 0.1 * r));
        }
        for (int i = 0; i < 10; ++i) {
            m_work[2].Add(kExampleSTIDistance[i] * (1.0 + 0.5 * r));
            m_work[3].Add(kExampleSTI[i] * (1.0 + 0.05 * r));
        }
        auto line = std::make_unique<COpenPlanLine>();
        line->m_LevelDistance.Copy(m_work[0]);
        line->m_Level.Copy(m_work[1]);
        line->m_STIDistance.Copy(m_work[2]);
        line->m_STI.Copy(m_work[3]);
        m_lines.push_back(std::move(line));
    }
    m_nCurrent = 0;
    FillLineBox();
}

bool CDIN3382_3Dlg::EditCurrentLine(bool sti) {
    COpenPlanLine* line = GetLine(m_nCurrent);
    if (!line)
        return false;
    CDoubleArray& distance = sti ? line->m_STIDistance : line->m_LevelDistance;
    CDoubleArray& value = sti ? line->m_STI : line->m_Level;
    const int points = std::min(distance.GetSize(), value.GetSize());
    const int rows = std::max(22, points);
    std::vector<float> x(static_cast<size_t>(rows), 0.0f), y(static_cast<size_t>(rows), 0.0f);
    for (int i = 0; i < points; ++i) {
        x[static_cast<size_t>(i)] = static_cast<float>(distance[i]);
        y[static_cast<size_t>(i)] = static_cast<float>(value[i]);
    }
    CSpectrumDlg dlg(this);
    dlg.m_Title.Format("Linie %i", m_nCurrent + 1);
    dlg.m_FrequencyHeader = "Abstand [m]";
    dlg.m_LevelHeader = sti ? "STI" : "Pegel [dB]";
    dlg.m_Frequency = x.data();
    dlg.m_Level = y.data();
    dlg.m_BandCount = rows;
    dlg.m_FrequencyEditable = 1;
    dlg.m_FrequencyFormat = 2;
    dlg.m_LevelFormat = sti ? 3 : 1;
    if (dlg.DoModal() != IDOK)
        return false;
    distance.RemoveAll();
    value.RemoveAll();
    for (int i = 0; i < rows; ++i) {
        if (!(x[static_cast<size_t>(i)] > 0.0f))
            continue;
        distance.Add(x[static_cast<size_t>(i)]);
        value.Add(y[static_cast<size_t>(i)]);
    }
    return true;
}

void CDIN3382_3Dlg::SaveLines(CString path, CString section) {
    {
        CIniWriter ini(path);
        ini.WriteInt(section, "Number of lines", GetLineCount());
    }
    for (int i = 0; i < GetLineCount(); ++i)
        m_lines[static_cast<size_t>(i)]->Save(path, LineSection(section, i));
}

void CDIN3382_3Dlg::LoadLines(CString path, CString section) {
    m_lines.clear();
    m_nCurrent = -1;
    CIniReader ini(path);
    const int count = ini.ReadInt(section, "Number of lines", 0);
    // The count is only believed as far as the file holds the lines' sections.
    for (int i = 0; i < count; ++i) {
        const CString lineSection = LineSection(section, i);
        if (!HasLineSection(ini, lineSection))
            break;
        auto line = std::make_unique<COpenPlanLine>();
        line->Load(path, lineSection);
        m_lines.push_back(std::move(line));
    }
    if (GetLineCount() > 0)
        m_nCurrent = 0;
    FillLineBox();
}

void CDIN3382_3Dlg::WriteReport(CString path) {
    CHtmlWriter page;
    page.m_path = path;
    page.m_title = "DIN3382-3";
    if (!page.Open())
        return;
    page.H1("DIN3382-3");
    WriteReportVersionLines(page);
    CString folder = page.GetFolder();
    if (!folder.IsEmpty() && folder.Right(1) != "/")
        folder += "/";
    for (int i = 0; i < GetLineCount(); ++i) {
        CString heading, levelChart, stiChart;
        heading.Format("Linie %i", i + 1);
        levelChart.Format("DIN3382_3_level_line%i.png", i + 1);
        stiChart.Format("DIN3382_3_STI_line%i.png", i + 1);
        page.H2(heading);
        m_lines[static_cast<size_t>(i)]->Evaluate(folder + levelChart, folder + stiChart);
        page.H2("Pegelabnahme");
        page.Image(levelChart);
        page.H2("Sprachverständlichkeit");
        page.Image(stiChart);
    }
    page.Close();
    ShellOpen(path);
}

void CDIN3382_3Dlg::OnLoad() {
    const CString path = AskOpenFileName("DIN3382-3", "DIN3382_3", m_strFolder);
    if (!path.IsEmpty())
        LoadLines(path, "");
}

void CDIN3382_3Dlg::OnSave() {
    const CString path = AskSaveFileName("DIN3382-3", "DIN3382_3", m_strFolder);
    if (!path.IsEmpty())
        SaveLines(path, "");
}

void CDIN3382_3Dlg::OnReport() {
    const CString path = AskSaveFileName("DIN3382-3 Bericht", "html", m_strFolder);
    if (!path.IsEmpty())
        WriteReport(path);
}

void RegisterDIN3382_3DlgTemplate() {
    RegisterTemplate();
}
