#include "pdf_report/png_check.h"

#include <cstdio>
#include <cstring>

#include "platform/base/file_ptr.h"
#include "platform/graphics/image_file.h"

bool PngDecodes(const CString& path) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    FilePtr f(fopen(path, "rb"));
    unsigned char signature[8];
    if (!f || fread(signature, 1, sizeof signature, f.get()) != sizeof signature ||
        std::memcmp(signature, kSignature, sizeof signature) != 0)
        return false;
    CImageFile picture;
    return picture.Load(path, IMAGE_FORMAT_PNG) != FALSE;
}
