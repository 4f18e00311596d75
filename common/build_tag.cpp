#include "common/build_tag.h"

CString GetBuildTag() {
    return "2021_11_25a";
}
