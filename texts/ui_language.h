#pragma once
// The language the user interface uses now (the current language, as GetDefaultLanguageCode gives it).
int GetUILanguage();
