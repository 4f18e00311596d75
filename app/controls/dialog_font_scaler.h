#pragma once
// Lays a dialog out again for another screen resolution: re-creates the font of its template for that
// resolution and moves and sizes the dialog and its controls as the template would be laid out with
// that font. A member of the window it scales; destruction gives the window its font back.
#include "platform/base/win_types.h"
#include "platform/system/window_api.h"

class CDialogFontScaler {
public:
    CDialogFontScaler() = default;
    ~CDialogFontScaler();
    CDialogFontScaler(const CDialogFontScaler&) = delete;
    CDialogFontScaler& operator=(const CDialogFontScaler&) = delete;

    // Scales the dialog of the template to the resolution (dots per inch). A window already scaled is
    // restored first. Answers TRUE once the template was laid out; a template that is not registered
    // leaves the window as it is and answers FALSE.
    BOOL Apply(HINSTANCE instance, HWND window, UINT templateId, double dpi);
    // Gives the dialog its previous font back and deletes the scaled one; positions stay.
    void Restore();

    // With keep position set, Apply moves the dialog to the stored position instead of its own.
    void SetStoredPosition(int x, int y) {
        m_storedX = x;
        m_storedY = y;
    }
    void SetKeepPosition(BOOL keep) { m_keepPosition = keep; }

    HWND GetWindow() const { return m_hWnd; }
    HFONT GetScaledFont() const { return m_scaledFont; }
    HFONT GetPreviousFont() const { return m_previousFont; }
    UINT GetTemplateId() const { return m_templateId; }

private:
    UINT m_templateId = 0;
    HWND m_hWnd = nullptr;
    HINSTANCE m_instance = nullptr;
    HFONT m_scaledFont = nullptr;
    HFONT m_previousFont = nullptr;
    int m_storedX = 0;
    int m_storedY = 0;
    BOOL m_keepPosition = FALSE;
};
