#pragma once
// CViewToolDialogsLink: the program's tool dialogs of the measurement views: the room acoustics'
// reverberation and DIN 18041 dialogs, and the generator's windows over the program's generator matrix.
// The "Generator Level" window is the engine's one level dialog, which the engine closes when it closes.
#include "engine/engine_generator_level_dialog.h"
#include "generator/windows/generator_tool_dialogs.h"
#include "view/view_tool_dialogs_neighbour.h"

class CGeneratorMatrix;

class CViewToolDialogsLink : public CViewToolDialogsNeighbour {
public:
    CViewToolDialogsLink(CViewToolDialogsNeighbour& room, CGeneratorMatrix& matrix);

    bool HasReverbDialogs() override { return m_room.HasReverbDialogs(); }
    bool RunReverbPropertiesDialog(CSndView* owner, bool advanced) override {
        return m_room.RunReverbPropertiesDialog(owner, advanced);
    }
    bool HasDIN18041Dialogs() override { return m_room.HasDIN18041Dialogs(); }
    bool RunDIN18041Settings(CSndView* owner) override { return m_room.RunDIN18041Settings(owner); }

    bool HasGeneratorDialogs() override { return true; }
    bool RunGeneratorVolumeDialog(CSndView* owner, double minimum_dB, double maximum_dB,
                                  double ratio) override;
    bool RunGeneratorMatrixDialog(CSndView* owner) override;
    // Shows the level window and makes it the engine's level dialog.
    void ShowGeneratorLevelWindow() override;

    CGeneratorToolDialogs& Generator() { return m_generator; }
    // Closes the level window and takes it back from the engine (before the program's windows go).
    void CloseLevelWindow();

private:
    class LevelDialog : public CEngineGeneratorLevelDialog {
    public:
        explicit LevelDialog(CGeneratorToolDialogs& generator) : m_generator(generator) {}
        void DestroyWindow() override { m_generator.DestroyLevelWindow(); }

    private:
        CGeneratorToolDialogs& m_generator;
    };

    CViewToolDialogsNeighbour& m_room;
    CGeneratorToolDialogs m_generator;
    LevelDialog m_levelDialog{m_generator};
};
