#pragma once
// One-line text entry through the text-entry dialog (1490): a caption as window title, a prompt above
// the field and the initial text in it, no unit.
#include "platform/base/cstring.h"

// The edited text after OK, an empty text after Cancel.
CString AskText(CString initialText, CString prompt, CString caption);
// The edited text after OK, the initial text unchanged after Cancel.
CString AskTextKeep(CString initialText, CString prompt, CString caption);
// A name that can stand as a folder name: asks again (with the last answer as the initial text) while
// the answer holds one of the characters of kForbiddenNameCharacters or is "." or "..", each time after
// a message naming the characters. An empty answer (cancel) is returned as it is.
CString AskName(CString initialText, CString prompt, CString caption);

// The characters a name typed in the room manager may not hold, in the order the message lists them.
extern const char* const kForbiddenNameCharacters;
// True when the name holds none of them and is neither "." nor "..".
bool IsAllowedName(const CString& name);
