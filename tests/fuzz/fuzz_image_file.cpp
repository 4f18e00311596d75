// CImageFile::Load on any bytes: no crash, no read past the data, a refusal for what is not a picture.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/graphics/image_file.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TestTmpDir() + "/qvx-fuzz-image-" + std::to_string(getpid());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    CImageFile picture;
    if (picture.Load(path.c_str()))
        picture.GetPixelColor(picture.GetWidth() - 1, picture.GetHeight() - 1);
    CImageFile fromMemory;
    fromMemory.LoadFromMemory(data, size);
    return 0;
}
