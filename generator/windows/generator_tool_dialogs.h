#pragma once
// CGeneratorToolDialogs: the generator windows that a measurement view's generator menu opens over one
// generator matrix: the "Volume" link window, the output matrix dialog and the one "Generator Level"
// window of the program.
#include <memory>

class CGeneratorLevelDlg;
class CGeneratorMatrix;
class CWnd;

class CGeneratorToolDialogs {
public:
    explicit CGeneratorToolDialogs(CGeneratorMatrix& matrix);
    ~CGeneratorToolDialogs();
    CGeneratorToolDialogs(const CGeneratorToolDialogs&) = delete;
    CGeneratorToolDialogs& operator=(const CGeneratorToolDialogs&) = delete;

    // The link window, modal with the owner getting its moves (0x40B), over minimum .. maximum dB from
    // the given level; the level it is closed with becomes the matrix's master gain in dB.
    bool RunLinkVolume(CWnd* owner, double minimum_dB, double maximum_dB, double level_dB);
    // The matrix dialog on a copy of the matrix settings; OK copies them back.
    bool RunMatrix(CWnd* owner);
    // Copies the matrix settings into the level window, makes it on first use (modeless, no parent; again
    // after the user closed it) and shows it. Null when it cannot be made.
    CGeneratorLevelDlg* ShowLevelWindow();
    CGeneratorLevelDlg* GetLevelWindow() const { return m_level.get(); }
    void DestroyLevelWindow();

private:
    CGeneratorMatrix& m_matrix;
    std::unique_ptr<CGeneratorLevelDlg> m_level;
};
