#include "generator/windows/generator_tool_dialogs.h"

#include "generator/generator_matrix.h"
#include "generator/windows/generator_level_dlg.h"
#include "generator/windows/generator_matrix_dlg.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/link_volume_dlg.h"
#include "platform/system/message_box.h"

CGeneratorToolDialogs::CGeneratorToolDialogs(CGeneratorMatrix& matrix) : m_matrix(matrix) {}

CGeneratorToolDialogs::~CGeneratorToolDialogs() {
    DestroyLevelWindow();
}

bool CGeneratorToolDialogs::RunLinkVolume(CWnd* owner, double minimum_dB, double maximum_dB,
                                          double level_dB) {
    CLinkVolumeDlg dlg(owner);
    dlg.m_pOwner = owner;
    dlg.m_min = minimum_dB;
    dlg.m_max = maximum_dB;
    dlg.m_value = level_dB;
    dlg.DoModal(); // the window only closes; its last value counts
    auto lock = m_matrix.Lock();
    m_matrix.m_masterGainDB = dlg.m_value;
    return true;
}

bool CGeneratorToolDialogs::RunMatrix(CWnd* owner) {
    CGeneratorMatrixDlg dlg(owner);
    dlg.m_settings.CopyFrom(m_matrix.GetSettings());
    if (dlg.DoModal() != IDOK)
        return false;
    m_matrix.SetSettings(dlg.m_settings);
    return true;
}

CGeneratorLevelDlg* CGeneratorToolDialogs::ShowLevelWindow() {
    if (!m_level)
        m_level = std::make_unique<CGeneratorLevelDlg>(&m_matrix, nullptr);
    m_level->m_settings.CopyFrom(m_matrix.GetSettings());
    if (!m_level->GetSafeHwnd()) {
        if (!m_level->Create(IDD_GENERATOR_LEVEL, nullptr))
            return nullptr;
    } else {
        m_level->RefreshRows();
    }
    m_level->ShowWindow(SW_SHOW);
    return m_level.get();
}

void CGeneratorToolDialogs::DestroyLevelWindow() {
    if (m_level && m_level->GetSafeHwnd())
        m_level->DestroyWindow();
}
