#pragma once
// CRoomDescriptionDlg (dialog 1494): edits a room description, its texts and the labels of nine of
// them. The caller fills the description part before DoModal and reads it after IDOK; the dialog writes
// no file. With a room manager, "Copy" takes the description of another section of the project.
#include "common/controls/room_description.h"
#include "platform/framework/dialog.h"

class CRoomManagerRecord;

class CRoomDescriptionDlg : public CDialog, public CRoomDescription {
public:
    explicit CRoomDescriptionDlg(CWnd* pParent = nullptr);
    ~CRoomDescriptionDlg() override = default;

    CRoomManagerRecord* m_pRoomManager = nullptr; // not owned; null hides "Copy"
    // 0 every field; 1 without room volume and number of persons; 4 without the number of persons.
    int m_nMode = 0;

    // The chooser "Copy" opens: the project manager in its copy mode on the record, true after OK. The
    // project manager installs it (it opens this dialog itself, so neither may include the other).
    typedef bool (*PlaceChooser)(CRoomManagerRecord& record);
    static void SetPlaceChooser(PlaceChooser chooser);

    // Texts 2 to 11 keep a line break as backslash and "n"; the edit fields show it as CR LF.
    static CString StoredToEdited(const CString& text);
    static CString EditedToStored(const CString& text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void RefreshLabelButtons();
    void EditLabel(int k);
    void ConvertTexts(bool toEdited);
    afx_msg void OnGeneralLabel() { EditLabel(1); }
    afx_msg void OnWallLabel() { EditLabel(10); }
    afx_msg void OnPersonsLabel() { EditLabel(6); }
    afx_msg void OnMovableLabel() { EditLabel(5); }
    afx_msg void OnClimateLabel() { EditLabel(9); }
    afx_msg void OnEquipmentLabel() { EditLabel(4); }
    afx_msg void OnSignalLabel() { EditLabel(2); }
    afx_msg void OnPositionsLabel() { EditLabel(3); }
    afx_msg void OnOrganizationLabel() { EditLabel(7); }
    afx_msg void OnExample();
    afx_msg void OnCopy();
    DECLARE_MESSAGE_MAP()
};
