#include "common/controls/ask_text.h"

#include "common/controls/text_entry_dlg.h"
#include "platform/system/message_box.h"

// Backslash first. Texts are UTF-8: the section sign is two bytes and is looked for as one character.
const char* const kForbiddenNameCharacters = "\\*+#-?/%&$§\"!|";

namespace {

// The dialog's answer, or false after Cancel.
bool RunTextEntry(const CString& initialText, const CString& prompt, const CString& caption, CString& out) {
    CCalibrationDlg dlg;
    dlg.m_strCaption = caption;
    dlg.m_strPrompt = prompt;
    dlg.m_strText = initialText;
    dlg.m_strUnit.Empty();
    if (dlg.DoModal() != IDOK)
        return false;
    out = dlg.m_strText;
    return true;
}

} // namespace

CString AskText(CString initialText, CString prompt, CString caption) {
    CString text;
    if (!RunTextEntry(initialText, prompt, caption, text))
        return CString();
    return text;
}

CString AskTextKeep(CString initialText, CString prompt, CString caption) {
    CString text;
    if (!RunTextEntry(initialText, prompt, caption, text))
        return initialText;
    return text;
}

bool IsAllowedName(const CString& name) {
    // "." and ".." hold none of the characters but name the folder itself or its parent.
    if (name == "." || name == "..")
        return false;
    const CString set(kForbiddenNameCharacters);
    for (int i = 0; i < set.GetLength();) {
        int n = 1;
        while (i + n < set.GetLength() && (static_cast<unsigned char>(set[i + n]) & 0xC0) == 0x80)
            n++;
        if (name.Find(set.Mid(i, n)) >= 0)
            return false;
        i += n;
    }
    return true;
}

CString AskName(CString initialText, CString prompt, CString caption) {
    CString text = initialText;
    for (;;) {
        text = AskText(text, prompt, caption);
        if (text.IsEmpty() || IsAllowedName(text))
            return text;
        CString message;
        message.Format("Die folgenden Sonderzeichen sind nicht erlaubt:%s", kForbiddenNameCharacters);
        AfxMessageBox(message, MB_OK);
    }
}
