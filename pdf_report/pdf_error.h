#pragma once
// libharu error handling of the report: the handler prints the library's numbers and records the
// first error; the page builder checks the record after its steps and stops at the first error.
#include <hpdf.h>

#include <stdexcept>

struct CPdfErrorState {
    bool failed = false;
    HPDF_STATUS error = 0;
    HPDF_STATUS detail = 0;
};

// Thrown by the page builder, in our own code, when the handler has recorded an error.
class CPdfError : public std::runtime_error {
public:
    CPdfError() : std::runtime_error("libharu error") {}
};

// libharu error handler; user_data is the CPdfErrorState of the document (may be null).
// It returns to the library (no exception through its C frames) so that the library can unwind
// and the document can still be freed cleanly.
void OnPdfError(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data);

// A few words on what a libharu error number means, for the user's message.
const char* DescribePdfError(HPDF_STATUS error_no);
