#include "texts/ui_language.h"

#include "texts/lang_string.h"

int GetUILanguage() {
    return GetDefaultLanguageCode();
}
