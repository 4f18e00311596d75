#pragma once
// The user-interface language and the text lookup by id.
//
// Language codes: 0 English, 1 German, 2 Italian, 3 Spanish, 4 French; -1 where a function takes a
// language stands for the current one. Ids 1000015..1000875 are the text table, ids below it the
// composed texts. Every lookup returns its own copy and may run on any thread.
#include "platform/base/cstring.h"
#include "platform/base/maker_name.h"
#include "platform/base/win_types.h"
#include "texts/lang_codes.h"

// The text of the id in the current language.
CString GetLangString(int id);
// The text of the id in the language (0..4, -1 current; other codes are clamped to 0..4).
// Ids that address nothing give the empty text.
CString GetLangStringEx(int id, int language);
// The text in the current language with its first character in upper case.
CString GetLangStringUpper(int id);
// The lowest id in [firstId, lastId] whose text in the language equals the text, ignoring case; -1
// when none does. A negative first id searches the whole table.
int FindLangStringId(CString text, int firstId, int lastId, int language);

// The current language: the stored choice when there is one, else German for a German locale and
// English otherwise. Decided on the first call and kept.
int GetDefaultLanguageCode();
// Forgets the decided language, so that the next GetDefaultLanguageCode decides again from the
// locale and the stored choice (for tests and for a choice changed by another program).
void ForgetDefaultLanguageCode();
// Makes the code current at once and stores it as the user's choice.
void SetDefaultLanguageCode(int language);
// Stores the code as the user's choice for the next start; the current language stays (codes outside
// 0..4 are clamped).
void StoreDefaultLanguageCode(int language);
// The Windows language identifier of the current language (0x0409, 0x0407, 0x0410, 0x040A; 0 for French).
WORD GetLanguageLangId();
// The string-table resource of the id in the language identifier (0: the current language's); the
// empty text when there is none.
CString LoadLangResourceString(UINT id, WORD langId);

// The table is created on first use; start-up creates it early and exit frees it.
void CreateLangTable();
void FreeLangTable();

// Where the chosen language is stored (HKEY_CURRENT_USER).
constexpr const char* kLanguageRegistryKey = "SOFTWARE\\" QVX_MAKER_NAME "\\Vexmora\\config";
constexpr const char* kLanguageRegistryValue = "default language code";
