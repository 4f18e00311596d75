#include "common/text_list_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/base/text_encoding.h"
#include "platform/system/message_box.h"

namespace {

constexpr int kLineBuffer = 8192;

} // namespace

CString StripLineEnd(CString text) {
    int lf = text.Find('\n');
    if (lf >= 0)
        text = text.Left(lf);
    int cr = text.Find('\r');
    if (cr >= 0)
        text = text.Left(cr);
    return text;
}

int SaveStringArray(CString path, const CStringArray& list) {
    FILE* f = fopen(path.GetString(), "w");
    if (!f) {
        CString text;
        text.Format("SaveStringArray:Can't write to '%s'", path.GetString());
        AfxMessageBox(text, MB_OK);
        return -1;
    }
    fprintf(f, "%lld\n", static_cast<long long>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); i++)
        fprintf(f, "%s\n", list[i].GetString());
    fclose(f);
    return 0;
}

int LoadStringArray(CString path, CStringArray& list) {
    FILE* f = fopen(path.GetString(), "r");
    if (!f) {
        list.RemoveAll();
        return -1;
    }
    list.RemoveAll();
    char line[kLineBuffer];
    // The count has a line of its own, so that an empty first text or one that begins with blanks
    // keeps its place.
    if (!fgets(line, sizeof line, f)) {
        fclose(f);
        return -1;
    }
    char* end = nullptr;
    errno = 0;
    const char* digits = line;
    while (*digits == ' ' || *digits == '\t')
        digits++;
    unsigned long long count = *digits == '-' ? 0 : strtoull(digits, &end, 10);
    if (end == digits || errno == ERANGE || *digits == '-') {
        fclose(f);
        return -1;
    }
    // The count is not trusted for the size: the list grows with the texts actually read.
    for (unsigned long long i = 0; i < count; i++) {
        if (!fgets(line, sizeof line, f))
            break;
        list.Add(CString(LegacyTextToUtf8(StripLineEnd(line).str())));
    }
    fclose(f);
    return 0;
}
