#pragma once
// CViewToolDialogsNeighbour: the set-up dialogs and windows of other subsystems that the view's tool
// commands open: the reverberation properties and the DIN 18041 room settings (room acoustics) and the
// generator's volume link, output matrix and level windows (signal generator). The subsystems install one at start-up; without it these commands are
// disabled and change nothing. Each Run call shows its dialog modally and answers true on OK, after the
// values have been stored where the dialog keeps them.
class CSndView;

class CViewToolDialogsNeighbour {
public:
    virtual ~CViewToolDialogsNeighbour() = default;

    // The engine's reverberation evaluation settings: the time window and frequency range (basic), or
    // also the start, stop and target levels and the average points (advanced).
    virtual bool HasReverbDialogs() { return false; }
    virtual bool RunReverbPropertiesDialog(CSndView* owner, bool advanced) {
        (void)owner, (void)advanced;
        return false;
    }
    // The DIN 18041 room of the engine's edition (room type 2004, or room group and persons 2016); a
    // room report that runs leaves it alone.
    virtual bool HasDIN18041Dialogs() { return false; }
    virtual bool RunDIN18041Settings(CSndView* owner) {
        (void)owner;
        return false;
    }

    // The generator: the "Volume" link slider over minimum .. maximum dB at the link ratio, the output
    // matrix on a copy of its settings (copied back on OK), the program's one "Generator Level" window
    // (made at its first use, shown with the matrix settings).
    virtual bool HasGeneratorDialogs() { return false; }
    virtual bool RunGeneratorVolumeDialog(CSndView* owner, double minimum_dB, double maximum_dB,
                                          double ratio) {
        (void)owner, (void)minimum_dB, (void)maximum_dB, (void)ratio;
        return false;
    }
    virtual bool RunGeneratorMatrixDialog(CSndView* owner) {
        (void)owner;
        return false;
    }
    virtual void ShowGeneratorLevelWindow() {}
};

CViewToolDialogsNeighbour* GetViewToolDialogsNeighbour();
void SetViewToolDialogsNeighbour(CViewToolDialogsNeighbour* neighbour);
