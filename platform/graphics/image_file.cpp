// Picture files through libpng and libjpeg, and BMP by hand.
#include "platform/graphics/image_file.h"

#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/base/file_ptr.h"
#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/gdi_internal.h"

namespace {

constexpr long long kMaxPixels = 1LL << 28;

int DetectType(FILE* f) {
    unsigned char sig[8] = {0};
    size_t n = fread(sig, 1, sizeof sig, f);
    rewind(f);
    if (n >= 8 && png_sig_cmp(sig, 0, 8) == 0)
        return IMAGE_FORMAT_PNG;
    if (n >= 3 && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF)
        return IMAGE_FORMAT_JPG;
    if (n >= 2 && sig[0] == 'B' && sig[1] == 'M')
        return IMAGE_FORMAT_BMP;
    return IMAGE_FORMAT_UNKNOWN;
}

void PngError(png_structp png, png_const_charp) {
    longjmp(png_jmpbuf(png), 1);
}
void PngWarning(png_structp, png_const_charp) {}

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) {
    JpegError* e = reinterpret_cast<JpegError*>(cinfo->err);
    longjmp(e->jump, 1);
}
void JpegMessage(j_common_ptr) {}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

void CImageFile::Destroy() {
    m_width = m_height = 0;
    m_gray = false;
    m_rgb.clear();
}

BOOL CImageFile::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE) {
    Destroy();
    auto b = GdiLookupAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || b->surface->width <= 0 || b->surface->height <= 0) {
        m_error = "not a bitmap";
        return FALSE;
    }
    const GdiSurface& s = *b->surface;
    m_width = s.width;
    m_height = s.height;
    m_rgb.resize(static_cast<size_t>(m_width) * m_height * 3);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            uint32_t v = s.Get(x, y);
            uint8_t* p = &m_rgb[(static_cast<size_t>(y) * m_width + x) * 3];
            p[0] = static_cast<uint8_t>(v >> 16);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v);
        }
    return TRUE;
}

BOOL CImageFile::CreateFromDC(HDC dc, const RECT* area) {
    Destroy();
    GdiSurface* s = dc ? dc->Surface() : nullptr;
    if (!s) {
        m_error = "no device";
        return FALSE;
    }
    RECT r = area ? *area : RECT{0, 0, s->width, s->height};
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, s->width);
    r.bottom = std::min<LONG>(r.bottom, s->height);
    if (r.right <= r.left || r.bottom <= r.top) {
        m_error = "empty area";
        return FALSE;
    }
    m_width = r.right - r.left;
    m_height = r.bottom - r.top;
    m_rgb.resize(static_cast<size_t>(m_width) * m_height * 3);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            uint32_t v = s->Get(r.left + x, r.top + y);
            uint8_t* p = &m_rgb[(static_cast<size_t>(y) * m_width + x) * 3];
            p[0] = static_cast<uint8_t>(v >> 16);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v);
        }
    return TRUE;
}

BOOL CImageFile::IncreaseBpp(WORD bpp) {
    if (!IsValid() || bpp != 24)
        return FALSE;
    m_gray = false;
    return TRUE;
}

COLORREF CImageFile::GetPixelColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const uint8_t* p = &m_rgb[(static_cast<size_t>(y) * m_width + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

HBITMAP CImageFile::MakeBitmap() const {
    if (!IsValid())
        return nullptr;
    HBITMAP h = CreateCompatibleBitmap(nullptr, m_width, m_height);
    auto b = GdiLookupAs<BitmapData>(h, OBJ_BITMAP);
    if (!b)
        return nullptr;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const uint8_t* p = &m_rgb[(static_cast<size_t>(y) * m_width + x) * 3];
            b->surface->Set(x, y, (p[0] << 16) | (p[1] << 8) | p[2]);
        }
    return h;
}

BOOL CImageFile::CopyToClipboard() const {
    HBITMAP h = MakeBitmap();
    if (!h)
        return FALSE;
    BOOL ok = SetClipboardBitmap(h);
    DeleteObject(h);
    return ok;
}

BOOL CImageFile::Save(LPCSTR path, int type) const {
    if (!IsValid() || !path || !*path) {
        m_error = "nothing to save";
        return FALSE;
    }
    if (type != IMAGE_FORMAT_PNG && type != IMAGE_FORMAT_JPG && type != IMAGE_FORMAT_BMP) {
        m_error = "unknown file type";
        return FALSE;
    }
    FILE* f = fopen(path, "wb");
    if (!f) {
        m_error = "cannot open file";
        return FALSE;
    }
    bool ok = type == IMAGE_FORMAT_PNG ? SavePng(f) : type == IMAGE_FORMAT_JPG ? SaveJpeg(f) : SaveBmp(f);
    if (fclose(f) != 0)
        ok = false;
    if (!ok) {
        remove(path);
        if (m_error.IsEmpty())
            m_error = "write failed";
        return FALSE;
    }
    return TRUE;
}

bool CImageFile::SavePng(FILE* f) const {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> gray;
    if (m_gray) {
        gray.resize(static_cast<size_t>(m_width) * m_height);
        for (size_t i = 0; i < gray.size(); ++i)
            gray[i] = m_rgb[i * 3];
    }
    std::vector<png_bytep> rows(static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
        rows[static_cast<size_t>(y)] =
            m_gray ? &gray[static_cast<size_t>(y) * m_width]
                   : const_cast<png_bytep>(&m_rgb[static_cast<size_t>(y) * m_width * 3]);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                 m_gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER); // 96 dpi
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool CImageFile::SaveJpeg(FILE* f) const {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.output_message = JpegMessage;
    std::vector<uint8_t> line(static_cast<size_t>(m_width) * 3);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(m_width);
    cinfo.image_height = static_cast<JDIMENSION>(m_height);
    cinfo.input_components = m_gray ? 1 : 3;
    cinfo.in_color_space = m_gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, m_quality, TRUE);
    cinfo.density_unit = 1;
    cinfo.X_density = 96;
    cinfo.Y_density = 96;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = &m_rgb[static_cast<size_t>(cinfo.next_scanline) * m_width * 3];
        if (m_gray) {
            for (int x = 0; x < m_width; ++x)
                line[static_cast<size_t>(x)] = src[x * 3];
        } else {
            memcpy(line.data(), src, line.size());
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool CImageFile::SaveBmp(FILE* f) const {
    int stride = (m_width * 3 + 3) & ~3;
    uint32_t imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(m_height);
    uint8_t head[54] = {0};
    head[0] = 'B';
    head[1] = 'M';
    Put32(head + 2, 54 + imageSize);
    Put32(head + 10, 54);
    Put32(head + 14, 40);
    Put32(head + 18, static_cast<uint32_t>(m_width));
    Put32(head + 22, static_cast<uint32_t>(m_height)); // bottom-up
    Put16(head + 26, 1);
    Put16(head + 28, 24);
    Put32(head + 34, imageSize);
    Put32(head + 38, 3780);
    Put32(head + 42, 3780);
    if (fwrite(head, 1, sizeof head, f) != sizeof head)
        return false;
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    for (int y = m_height - 1; y >= 0; --y) {
        const uint8_t* src = &m_rgb[static_cast<size_t>(y) * m_width * 3];
        for (int x = 0; x < m_width; ++x) {
            row[static_cast<size_t>(x) * 3] = src[x * 3 + 2];
            row[static_cast<size_t>(x) * 3 + 1] = src[x * 3 + 1];
            row[static_cast<size_t>(x) * 3 + 2] = src[x * 3];
        }
        if (fwrite(row.data(), 1, row.size(), f) != row.size())
            return false;
    }
    return true;
}

BOOL CImageFile::Load(LPCSTR path, int) {
    Destroy();
    m_error.Empty();
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        m_error = "cannot open file";
        return FALSE;
    }
    FilePtr closer(f);
    return LoadStream(f);
}

BOOL CImageFile::LoadFromMemory(const void* data, size_t size) {
    Destroy();
    m_error.Empty();
    FILE* f = data && size > 0 ? fmemopen(const_cast<void*>(data), size, "rb") : nullptr;
    if (!f) {
        m_error = "no picture data";
        return FALSE;
    }
    FilePtr closer(f);
    return LoadStream(f);
}

BOOL CImageFile::LoadStream(FILE* f) {
    bool ok = false;
    switch (DetectType(f)) {
    case IMAGE_FORMAT_PNG:
        ok = LoadPng(f);
        break;
    case IMAGE_FORMAT_JPG:
        ok = LoadJpeg(f);
        break;
    case IMAGE_FORMAT_BMP:
        ok = LoadBmp(f);
        break;
    default:
        m_error = "unknown file type";
        break;
    }
    if (!ok) {
        Destroy();
        if (m_error.IsEmpty())
            m_error = "corrupt picture file";
    }
    return ok ? TRUE : FALSE;
}

bool CImageFile::LoadPng(FILE* f) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<uint8_t> data;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_set_user_limits(png, 1 << 16, 1 << 16);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    if (static_cast<long long>(w) * h > kMaxPixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    bool gray = !(colorType & PNG_COLOR_MASK_COLOR) && colorType != PNG_COLOR_TYPE_PALETTE;
    // Everything arrives as 8-bit RGB; transparency is laid over white.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    png_color_16 white{0, 255, 255, 255, 255};
    if (png_get_valid(png, info, PNG_INFO_tRNS) || (colorType & PNG_COLOR_MASK_ALPHA))
        png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    data.resize(static_cast<size_t>(w) * h * 3);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = &data[static_cast<size_t>(y) * w * 3];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    m_width = static_cast<int>(w);
    m_height = static_cast<int>(h);
    m_gray = gray;
    m_rgb.swap(data);
    return true;
}

bool CImageFile::LoadJpeg(FILE* f) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.output_message = JpegMessage;
    std::vector<uint8_t> data;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 ||
        static_cast<long long>(cinfo.output_width) * cinfo.output_height > kMaxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    data.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &data[static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    m_width = static_cast<int>(cinfo.output_width);
    m_height = static_cast<int>(cinfo.output_height);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    m_gray = gray;
    m_rgb.swap(data);
    return true;
}

bool CImageFile::LoadBmp(FILE* f) {
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    rewind(f);
    if (size < 54 || size > (1L << 30))
        return false;
    std::vector<uint8_t> file(static_cast<size_t>(size));
    if (fread(file.data(), 1, file.size(), f) != file.size())
        return false;
    uint32_t offBits = Get32(&file[10]);
    uint32_t hdrSize = Get32(&file[14]);
    if (hdrSize < 40 || 14 + static_cast<size_t>(hdrSize) > file.size())
        return false;
    int32_t w = static_cast<int32_t>(Get32(&file[18]));
    int32_t hRaw = static_cast<int32_t>(Get32(&file[22]));
    uint16_t bpp = Get16(&file[28]);
    uint32_t compression = Get32(&file[30]);
    uint32_t clrUsed = Get32(&file[46]);
    if (w <= 0 || hRaw == 0 || hRaw == INT32_MIN)
        return false;
    long long h = hRaw < 0 ? -static_cast<long long>(hRaw) : hRaw;
    if (static_cast<long long>(w) * h > kMaxPixels)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && bpp == 32))
        return false;
    size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    if (offBits > file.size() || file.size() - offBits < stride * static_cast<size_t>(h))
        return false;
    // Palette of the indexed formats follows the header.
    const uint8_t* palette = &file[14 + hdrSize];
    size_t colors = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) : 0;
    if (colors > 256 || 14 + hdrSize + colors * 4 > offBits)
        return false;
    // Bit fields of a 32-bit DIB: the usual masks only.
    std::vector<uint8_t> data(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    bool gray = colors > 0;
    for (size_t i = 0; i < colors; ++i) {
        const uint8_t* c = palette + i * 4;
        if (c[0] != c[1] || c[1] != c[2])
            gray = false;
    }
    for (long long y = 0; y < h; ++y) {
        long long srcRow = hRaw > 0 ? h - 1 - y : y;
        const uint8_t* row = &file[offBits + static_cast<size_t>(srcRow) * stride];
        uint8_t* out = &data[static_cast<size_t>(y) * w * 3];
        for (int32_t x = 0; x < w; ++x) {
            uint8_t r, g, b;
            if (bpp >= 24) {
                const uint8_t* p = row + static_cast<size_t>(x) * (bpp / 8);
                b = p[0];
                g = p[1];
                r = p[2];
            } else {
                size_t index;
                if (bpp == 8)
                    index = row[x];
                else if (bpp == 4)
                    index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
                else
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                if (index >= colors)
                    index = 0;
                const uint8_t* c = palette + index * 4;
                b = c[0];
                g = c[1];
                r = c[2];
            }
            out[x * 3] = r;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = b;
        }
    }
    m_width = w;
    m_height = static_cast<int>(h);
    m_gray = gray;
    m_rgb.swap(data);
    return true;
}

BOOL SaveBitmapToFile(HBITMAP bitmap, LPCSTR path, int type, int jpegQuality) {
    CImageFile img;
    if (!img.CreateFromHBITMAP(bitmap))
        return FALSE;
    img.SetJpegQuality(jpegQuality);
    return img.Save(path, type);
}

BOOL SaveDCToFile(HDC dc, LPCSTR path, int type, int jpegQuality) {
    CImageFile img;
    if (!img.CreateFromDC(dc))
        return FALSE;
    img.SetJpegQuality(jpegQuality);
    return img.Save(path, type);
}

HBITMAP LoadBitmapFromFile(LPCSTR path) {
    CImageFile img;
    if (!img.Load(path))
        return nullptr;
    return img.MakeBitmap();
}
