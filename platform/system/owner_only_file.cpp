#include "platform/system/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool MakeFileOwnerOnly(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool ok = fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}
