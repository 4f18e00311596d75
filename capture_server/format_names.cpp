#include "capture_server/format_names.h"

#include <cstdio>

namespace {

struct Tag {
    unsigned tag;
    const char* name;
};

const Tag kTags[] = {
    {0x0000, "WAVE_FORMAT_UNKNOWN"},        {0x0001, "WAVE_FORMAT_PCM"},
    {0x0002, "WAVE_FORMAT_ADPCM"},          {0x0003, "WAVE_FORMAT_IEEE_FLOAT"},
    {0x0004, "WAVE_FORMAT_VSELP"},          {0x0005, "WAVE_FORMAT_IBM_CVSD"},
    {0x0006, "WAVE_FORMAT_ALAW"},           {0x0007, "WAVE_FORMAT_MULAW"},
    {0x0008, "WAVE_FORMAT_DTS"},            {0x0009, "WAVE_FORMAT_DRM"},
    {0x000A, "WAVE_FORMAT_WMAVOICE9"},      {0x000B, "WAVE_FORMAT_WMAVOICE10"},
    {0x0010, "WAVE_FORMAT_OKI_ADPCM"},      {0x0011, "WAVE_FORMAT_DVI_ADPCM"},
    {0x0012, "WAVE_FORMAT_MEDIASPACE_ADPCM"}, {0x0013, "WAVE_FORMAT_SIERRA_ADPCM"},
    {0x0014, "WAVE_FORMAT_G723_ADPCM"},     {0x0015, "WAVE_FORMAT_DIGISTD"},
    {0x0016, "WAVE_FORMAT_DIGIFIX"},        {0x0017, "WAVE_FORMAT_DIALOGIC_OKI_ADPCM"},
    {0x0020, "WAVE_FORMAT_YAMAHA_ADPCM"},   {0x0022, "WAVE_FORMAT_DSPGROUP_TRUESPEECH"},
    {0x0031, "WAVE_FORMAT_GSM610"},         {0x0040, "WAVE_FORMAT_G721_ADPCM"},
    {0x0050, "WAVE_FORMAT_MPEG"},           {0x0055, "WAVE_FORMAT_MPEGLAYER3"},
    {0x0092, "WAVE_FORMAT_DOLBY_AC3_SPDIF"}, {0x0161, "WAVE_FORMAT_WMAUDIO2"},
    {0x0162, "WAVE_FORMAT_WMAUDIO3"},       {0x0163, "WAVE_FORMAT_WMAUDIO_LOSSLESS"},
    {0x0164, "WAVE_FORMAT_WMASPDIF"},       {0x1610, "WAVE_FORMAT_MPEG_HEAAC"},
    {0xF1AC, "WAVE_FORMAT_FLAC"},           {0xFFFE, "WAVE_FORMAT_EXTENSIBLE"},
};

// Sub-formats are the format tags in the first field of the common base GUID
// xxxxxxxx-0000-0010-8000-00aa00389b71.
struct SubFormat {
    unsigned tag;
    const char* name;
};

const SubFormat kSubFormats[] = {
    {0x0001, "KSDATAFORMAT_SUBTYPE_PCM"},   {0x0002, "KSDATAFORMAT_SUBTYPE_ADPCM"},
    {0x0003, "KSDATAFORMAT_SUBTYPE_IEEE_FLOAT"}, {0x0006, "KSDATAFORMAT_SUBTYPE_ALAW"},
    {0x0007, "KSDATAFORMAT_SUBTYPE_MULAW"}, {0x0009, "KSDATAFORMAT_SUBTYPE_DRM"},
    {0x0050, "KSDATAFORMAT_SUBTYPE_MPEG"},
};

struct Key {
    const QvxPropertyKey* key;
    const char* name;
};

const Key kKeys[] = {
    {&QVX_PKEY_FriendlyName, "PKEY_Device_FriendlyName"},
    {&QVX_PKEY_InterfaceFriendlyName, "PKEY_DeviceInterface_FriendlyName"},
    {&QVX_PKEY_EndpointGuid, "PKEY_AudioEndpoint_GUID"},
    {&QVX_PKEY_Description, "PKEY_Device_DeviceDesc"},
    {&QVX_PKEY_DeviceFormat, "PKEY_AudioEngine_DeviceFormat"},
    {&QVX_PKEY_IsLoopback, "PKEY_Endpoint_IsLoopback"},
    {&QVX_PKEY_Id, "PKEY_Endpoint_Id"},
};

bool HasBaseTail(const GUID& g) {
    static const unsigned char tail[8] = {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
    for (int i = 0; i < 8; ++i)
        if (g.Data4[i] != tail[i])
            return false;
    return g.Data2 == 0x0000 && g.Data3 == 0x0010;
}

} // namespace

std::string FormatTagName(unsigned tag) {
    for (const Tag& t : kTags)
        if (t.tag == tag)
            return t.name;
    return "Unrecognized";
}

std::string SubFormatName(const GUID& subFormat) {
    if (HasBaseTail(subFormat))
        for (const SubFormat& s : kSubFormats)
            if (s.tag == subFormat.Data1)
                return s.name;
    return "Unrecognized";
}

std::string PropertyKeyName(const QvxPropertyKey& key) {
    for (const Key& k : kKeys)
        if (*k.key == key)
            return k.name;
    return std::string();
}

std::string GuidText(const GUID& g) {
    char text[64];
    snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", g.Data1, g.Data2, g.Data3,
             g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}
