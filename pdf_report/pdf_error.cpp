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

const char* DescribePdfError(HPDF_STATUS error_no) {
    switch (error_no) {
    case HPDF_FILE_OPEN_ERROR:
        return "a file could not be opened";
    case HPDF_FILE_IO_ERROR:
        return "a file could not be read or written";
    case HPDF_FAILD_TO_ALLOC_MEM:
        return "out of memory";
    case HPDF_INVALID_IMAGE:
    case HPDF_INVALID_PNG_IMAGE:
    case HPDF_LIBPNG_ERROR:
        return "the PNG picture is damaged or of a kind the library cannot read";
    case HPDF_INVALID_JPEG_DATA:
    case HPDF_UNSUPPORTED_JPEG_FORMAT:
        return "the JPEG picture is damaged or of a kind the library cannot read";
    case HPDF_TTF_CANNOT_EMBEDDING_FONT:
    case HPDF_TTF_INVALID_CMAP:
    case HPDF_TTF_INVALID_FOMAT:
    case HPDF_TTF_MISSING_TABLE:
        return "the font file cannot be embedded";
    default:
        return "see the error number above";
    }
}
