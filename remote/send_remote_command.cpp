#include "remote/send_remote_command.h"

#include "common/window_search.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "remote/remote_command.h"

int32_t SendRemoteCommand(int32_t command, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                          uint32_t arg4) {
    CRemoteCommand record;
    record.m_nCommand = command;
    record.m_args[0] = arg0;
    record.m_args[1] = arg1;
    record.m_args[2] = arg2;
    record.m_args[3] = arg3;
    record.m_args[4] = arg4;
    HWND target = FindWindowByTitle("Measurements");
    if (!target) {
        MessageBox(nullptr, "Failed Finding Vexmora", "Error", MB_OK);
        return -1;
    }
    COPYDATASTRUCT data{CRemoteCommand::kCopyDataId, sizeof record, &record};
    return static_cast<int32_t>(SendMessage(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
}
