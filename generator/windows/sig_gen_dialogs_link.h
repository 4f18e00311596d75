#pragma once
// CSigGenDialogsLink: the dialogs of other subsystems that the generator panel opens: the filter
// designer and the RIAA dialog of the measurement dialogs, and the VST host's window. Installed by the
// program; without it the panel's commands for them are disabled.
class CIIRfilterSettings;
class CVSTHost;
class CWnd;

class CSigGenDialogsLink {
public:
    virtual ~CSigGenDialogsLink() = default;
    // True on OK, with the block edited.
    virtual bool RunFilterDesigner(CWnd* parent, CIIRfilterSettings& filter, double sampleRate) = 0;
    virtual bool RunRIAAFilter(CWnd* parent, int& enable, int& inverse) = 0;
    virtual void OpenVSTHost(CWnd* parent, CVSTHost& host) = 0;
};

CSigGenDialogsLink* GetSigGenDialogsLink();
// Installs the link (null: none); returns the one before.
CSigGenDialogsLink* SetSigGenDialogsLink(CSigGenDialogsLink* link);
