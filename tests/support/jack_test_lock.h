#pragma once
// One JACK test at a time on this machine, across the test processes ctest runs side by side.
// Dummy JACK servers of one user share the server registry in /dev/shm: one starting or ending while
// another test's client looks up its own server (or finds that there is none) makes that look-up fail
// now and then. Every test that starts a server, or that relies on there being none, holds this lock
// (an flock on a file of the user's in /tmp, released when the object ends or the process dies).
#include <string>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

class JackTestLock {
public:
    JackTestLock() {
        const std::string path = "/tmp/qvx-jack-tests-" + std::to_string(getuid()) + ".lock";
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            while (flock(m_fd, LOCK_EX) != 0) {
            }
    }
    ~JackTestLock() {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    JackTestLock(const JackTestLock&) = delete;
    JackTestLock& operator=(const JackTestLock&) = delete;

private:
    int m_fd = -1;
};
