// Another program that sends one remote command, for the tests of remote commands between programs:
//   remote_command_sender <command> [arg0 ... arg4]
// prints "result <n>" with what SendRemoteCommand answered, and "box <caption>: <text>" for a message
// box it would have shown. Windows are reached through the runtime folder of the environment.
#include <cstdio>
#include <cstdlib>

#include "platform/system/message_box.h"
#include "remote/send_remote_command.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    SetMessageBoxResponder([](const MessageBoxRequest& r) {
        std::printf("box %s: %s\n", r.caption.GetString(), r.text.GetString());
        return IDOK;
    });
    uint32_t args[5] = {};
    for (int i = 0; i < 5 && i + 2 < argc; ++i)
        args[i] = static_cast<uint32_t>(std::strtoul(argv[i + 2], nullptr, 0));
    const int32_t result =
        SendRemoteCommand(static_cast<int32_t>(std::atoi(argv[1])), args[0], args[1], args[2], args[3], args[4]);
    std::printf("result %d\n", result);
    return 0;
}
