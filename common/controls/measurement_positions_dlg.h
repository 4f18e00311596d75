#pragma once
// CMeasurementPositionsDlg (dialog 1487): the project manager of the room manager. It lists rooms,
// sections and microphone x loudspeaker positions, creates, renames and deletes them, shows whether the
// position's measurement exists, edits the section's room description, sets the microphone distance and
// opens the position's reports; OK in mode 0 hands back the folder of the chosen position.
//
// Every change goes straight to the room manager and its files; Cancel undoes none of them.
#include <vector>

#include "platform/framework/arrays.h"
#include "platform/framework/dialog.h"

class CListBox;
class CRoomManagerRecord;

class CMeasurementPositionsDlg : public CDialog {
public:
    explicit CMeasurementPositionsDlg(CWnd* pParent = nullptr);
    // Makes this dialog the chooser of the room description's "Copy" (every instance does so too); the
    // program's start-up calls it, so that a description opened elsewhere first can copy as well.
    static void InstallDescriptionCopyChooser();

    CString m_strPositionFolder; // set by OK in mode 0
    int m_bSetParameters = 1;    // check box 1560
    int m_bLevelMeasurement = 1; // check box 1561
    int m_bUseManager = 0;       // check box 1562
    int m_bKeepSelection = 0;    // selections are not saved into the manager's files
    // 0 new measurement, 1 choose an existing place, 2 manage, 3 choose a place to copy from.
    int m_nMode = 0;
    int m_nMeasurementMethod = -1;                // selects the text of check box 1561
    CRoomManagerRecord* m_pRoomManager = nullptr; // not owned; set before DoModal

    // The tool tips of the buttons (control, text) and their delay in ms, set when the dialog opens.
    struct ToolTip {
        int control;
        CString text;
    };
    std::vector<ToolTip> m_toolTips;
    int m_nToolTipDelay = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CListBox* List(int id) const;
    void FullRefresh();
    void RefreshRooms();
    void RefreshSections();
    void RefreshPositions();
    // A question with Yes and No, No the default; true for Yes.
    static bool Ask(const CString& text);
    // A name for a new or renamed room or section; "" when cancelled or when it exists (reported).
    CString AskNewName(const CString& initial, int prompt, const CStringArray& existing, bool rename);

    afx_msg void OnSelectRoom();
    afx_msg void OnSelectSection();
    afx_msg void OnSelectLoudspeaker();
    afx_msg void OnSelectMicrophone();
    afx_msg void OnNewRoom();
    afx_msg void OnNewSection();
    afx_msg void OnNewLoudspeaker();
    afx_msg void OnNewMicrophone();
    afx_msg void OnRenameRoom();
    afx_msg void OnRenameSection();
    afx_msg void OnDeleteRoom();
    afx_msg void OnDeleteSection();
    afx_msg void OnDeleteLoudspeaker();
    afx_msg void OnDeleteMicrophone();
    afx_msg void OnDeleteMeasurement();
    afx_msg void OnSetDistance();
    afx_msg void OnDescription();
    afx_msg void OnShow();
    afx_msg void OnPdf();
    afx_msg void OnReset();
    afx_msg void OnRebuild();
    DECLARE_MESSAGE_MAP()
};
