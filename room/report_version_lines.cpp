#include "room/report_version_lines.h"

#include "common/build_tag.h"
#include "common/html_writer.h"
#include "texts/lang_string.h"

namespace {
constexpr int kTextVersion = 1000694;
}

void WriteReportVersionLines(CHtmlWriter& writer) {
    CString line;
    line.Format(": %s V%s", "Vexmora", GetBuildTag().GetString());
    writer.WriteLineBR(GetLangString(kTextVersion) + line);
}
