/*
 * Maps entries of a sweep plot's mode list to texts and to mode values, and back.
 */
#include "dialogs/sweep_display_mode.h"

#include "texts/lang_string.h"

CString CSweepDisplayMode::GetText(int index) const {
    switch (index) {
    case 0:
        return GetLangString(1000312);
    case 1:
        return GetLangString(1000203) + m_unitSuffix;
    case 2:
        return "dB";
    case 3:
        return "%";
    default:
        return "";
    }
}

int CSweepDisplayMode::SelectorIndexToOffset(int index) {
    // Entries 0 to 3 give -1 to 2. An index outside also gives -1, the same as entry 0.
    return index >= 0 && index < kCount ? index - 1 : -1;
}

int CSweepDisplayMode::OffsetToSelectorIndex(int value) {
    // Searching through the forward mapping keeps both directions in step.
    for (int i = 0; i < kCount; ++i)
        if (SelectorIndexToOffset(i) == value)
            return i;
    return -1;
}
