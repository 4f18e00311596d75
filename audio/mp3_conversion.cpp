#include "audio/mp3_conversion.h"

#include <memory>

#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/special_folders.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"

namespace {

struct Conversion {
    CString wave, mp3;
};

CString EncoderProgram() {
    CString own = GetModuleFolder() + "/lame";
    if (FileExistsLong(own))
        return own;
    return CString(QvxFindProgram("lame").c_str());
}

DWORD ConvertThread(LPVOID parameter) {
    std::unique_ptr<Conversion> c(static_cast<Conversion*>(parameter));
    CString encoder = EncoderProgram();
    if (encoder.IsEmpty())
        return 1;
    CString partial = c->mp3 + ".part";
    QvxProcessStart start;
    // The encoder runs below normal priority, as the worker does.
    start.argv = {
        "nice", "-n", "10", encoder.GetString(), "--quiet", c->wave.GetString(), partial.GetString()};
    start.hidden = true;
    HANDLE process = QvxStartProcess(start);
    if (!process)
        return 1;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (code != 0 || !FileExistsLong(partial)) {
        DeleteFileLong(partial);
        return 1;
    }
    DeleteFileLong(c->mp3);
    if (!MoveFileLong(partial, c->mp3)) {
        DeleteFileLong(partial);
        return 1;
    }
    DeleteFileLong(c->wave);
    return 0;
}

} // namespace

int StartMp3Conversion(const CString& wavePath, const CString& mp3Path) {
    auto* c = new Conversion{wavePath, mp3Path.IsEmpty() ? ChangeExtension(wavePath, "mp3") : mp3Path};
    HANDLE thread = CreateThread(nullptr, 0, &ConvertThread, c, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        delete c;
        return 1;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
    ResumeThread(thread);
    CloseHandle(thread);
    return 1;
}
