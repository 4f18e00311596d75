#include "pdf_report/pdf_error.h"

#include <cstdio>

void OnPdfError(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data) {
    fprintf(stderr, "ERROR: error_no=%04X, detail_no=%u\n", static_cast<unsigned>(error_no),
            static_cast<unsigned>(detail_no));
    auto* state = static_cast<CPdfErrorState*>(user_data);
    if (state && !state->failed) {
        state->failed = true;
        state->error = error_no;
        state->detail = detail_no;
    }
}
