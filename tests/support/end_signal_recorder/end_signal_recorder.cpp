// A stand-in for a program that another one ends: "end_signal_recorder LOG [ignore]" writes "ready" into
// LOG, then waits; SIGTERM appends "TERM" and ends it with exit code 0, as a program that closes cleanly
// does. With "ignore" it stays on after SIGTERM (noting "TERM" all the same), so only SIGKILL ends it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

int g_log = -1;
bool g_ignore = false;

void Note(const char* text) {
    if (g_log >= 0 && write(g_log, text, std::strlen(text)) < 0)
        _exit(3);
}

void OnTerm(int) {
    Note("TERM\n");
    if (!g_ignore)
        _exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    g_ignore = argc > 2 && std::strcmp(argv[2], "ignore") == 0;
    g_log = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (g_log < 0)
        return 2;
    struct sigaction sa {};
    sa.sa_handler = OnTerm;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    Note("ready\n");
    for (int i = 0; i < 600; ++i) // a stand-in left behind ends by itself after ten minutes
        sleep(1);
    return 1;
}
