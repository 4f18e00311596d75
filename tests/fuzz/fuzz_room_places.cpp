// Any bytes as a reverberation result file, a room-manager configuration file, a room description or a
// measurement record: loading must neither crash nor index past the band arrays, and no path of the room
// manager may leave its managed root whatever names the file holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/controls/measurement_record.h"
#include "common/controls/room_description.h"
#include "common/controls/room_manager_record.h"
#include "common/folder_tree.h"
#include "room/reverb_results.h"
#include "tests/support/temp_dir.h"

namespace {

void ExpectInside(const CString& path, const CString& root) {
    if (path.IsEmpty())
        return; // "" for an index outside a list
    const CString start = root + "/";
    if (path.Left(start.GetLength()) != start || path.Find("/../") >= 0 || path.Right(3) == "/..")
        std::abort();
}

void CheckPaths(const CRoomManagerRecord& r) {
    const CString& root = r.m_strManagedRoot;
    for (const CString& p :
         {r.GetProjectConfigPath(), r.GetRoomFolder(), r.GetRoomConfigPath(), r.GetSectionFolder(),
          r.GetSectionConfigPath(), r.GetDescriptionPath(), r.GetCurrentPositionFolder(),
          r.GetPositionFolder(0, 0),
          r.GetChannelFolder(1, r.m_location.m_nMicrophonePosition, r.m_location.m_nLoudspeakerPosition)})
        ExpectInside(p, root);
    for (int i = -1; i <= r.m_roomNames.GetSize(); i++)
        ExpectInside(r.GetRoomFolderAt(i), root);
    for (int i = -1; i <= r.m_sectionNames.GetSize(); i++)
        ExpectInside(r.GetSectionFolderAt(i), root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = TestTmpDir() + "/qvx_fuzz_places_" + std::to_string(getpid());
    static const std::string path = dir + ".ini";
    static bool rooted = false;
    if (!rooted) {
        GetAppFolderTree().SetRootPath(dir.c_str()); // the records create their roots there
        std::atexit([] { std::filesystem::remove_all(dir); });
        rooted = true;
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const CString file(path.c_str());

    CReverb_results r;
    r.Load(file, "");
    volatile double sink = 0;
    for (int kind = 0; kind <= 3; kind++) {
        const int count = kind == 1 ? r.octaveBands : r.thirdOctaveBands;
        for (int q = -2; q <= 4; q++)
            for (int i = -1; i <= count; i++)
                sink = sink + r.GetBandValue(kind, q, i);
        int start = 0, n = 0;
        r.GetBandRange(kind, 100, 5000, start, n);
        if (start < 0 || n < 0 || start + n > (kind == 1 ? 64 : 256))
            std::abort();
    }
    sink = sink + r.GetT20AtFrequency(1000) + r.GetLowestBandFrequency() + r.GetHighestBandFrequency();
    CReverb_results avg;
    avg.ClearToZero();
    avg.AccumulateAverage(r, 2, -1, -1);
    avg.AccumulateAverage(r, 2, 100, 5000);

    CRoomManagerRecord place;
    place.ReadProjectConfig(file, "");
    place.ReadRoomConfig(file, "");
    place.ReadSectionConfig(file, "");
    CheckPaths(place);
    place.ReadAllSettings(file, "");
    CheckPaths(place);

    CRoomDescription description;
    description.Load(file, "");
    for (int k = 0; k < CRoomDescription::kTexts; k++)
        sink = sink + description.Text(k).GetLength() + description.Label(k).GetLength();

    CMeasurementRecord m;
    m.Load(file, "");
    sink = sink + m.m_dMicrophoneDistance + static_cast<double>(m.m_createDate.GetTime());
    (void)sink;
    std::remove(path.c_str());
    return 0;
}
