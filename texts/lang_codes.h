#pragma once
// The codes of the user-interface languages; -1 where a function takes a language stands for the
// current one.
enum {
    LANG_CODE_ENGLISH = 0,
    LANG_CODE_GERMAN = 1,
    LANG_CODE_ITALIAN = 2,
    LANG_CODE_SPANISH = 3,
    LANG_CODE_FRENCH = 4,
    LANG_CODE_COUNT = 5,
    LANG_CODE_CURRENT = -1
};
