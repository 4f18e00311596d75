#include "platform/system/data_protection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/system/config_home.h"

const char kSealedPrefix[] = "qvxseal1:";

namespace {

constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;
// A sealed text never needs more than this; longer texts are not ours.
constexpr size_t kMaxSealedText = 64 * 1024;

bool ReadKey(const std::string& path, unsigned char* key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    // A key file others may read (or that is not a plain file) is not trusted.
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 &&
                    st.st_uid == geteuid() && ::read(fd, key, kKeyBytes) == static_cast<ssize_t>(kKeyBytes);
    ::close(fd);
    return ok;
}

bool CreateKey(const std::string& path, unsigned char* key) {
    randombytes_buf(key, kKeyBytes);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, key, kKeyBytes) == static_cast<ssize_t>(kKeyBytes) && fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

// The user's key, created on first use. Looked up on every call: the configuration home may change
// (each test has its own).
bool UserKey(unsigned char* key) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (sodium_init() < 0)
        return false;
    const std::string home = GetQvxConfigHome();
    if (home.empty() || CreateFolderTree(home) != 0)
        return false;
    const std::string path = home + "/user-data.key";
    if (ReadKey(path, key))
        return true;
    if (CreateKey(path, key))
        return true;
    return ReadKey(path, key); // another process made it in the meantime
}

} // namespace

bool IsSealedUserData(const std::string& text) {
    return text.compare(0, sizeof kSealedPrefix - 1, kSealedPrefix) == 0;
}

std::string SealUserData(const std::string& value) {
    unsigned char key[kKeyBytes];
    if (!UserKey(key))
        return "";
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + value.size());
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(value.data()), value.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    std::string text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(&text[0], text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return kSealedPrefix + text;
}

bool UnsealUserData(const std::string& sealed, std::string& value) {
    value.clear();
    if (!IsSealedUserData(sealed) || sealed.size() > kMaxSealedText)
        return false;
    const std::string b64 = sealed.substr(sizeof kSealedPrefix - 1);
    if (b64.empty())
        return false;
    std::vector<unsigned char> box(b64.size());
    size_t length = 0;
    if (sodium_init() < 0 || sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr,
                                               &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    if (length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    unsigned char key[kKeyBytes];
    if (!UserKey(key))
        return false;
    const size_t plainLength = length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
    std::string plain(plainLength, '\0');
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(&plain[0]),
                                              box.data() + crypto_secretbox_NONCEBYTES,
                                              length - crypto_secretbox_NONCEBYTES, box.data(), key);
    sodium_memzero(key, sizeof key);
    if (rc != 0)
        return false;
    value = plain;
    return true;
}
