#include "platform/system/password_hash.h"

#include <crypt.h>
#include <cstring>
#include <memory>

namespace {

// Compares without an early exit, so the time taken tells nothing of where the texts differ.
bool SameText(const char* a, const char* b) {
    size_t na = std::strlen(a), nb = std::strlen(b);
    unsigned char diff = na == nb ? 0 : 1;
    for (size_t i = 0; i < na && i < nb; ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

CString HashPassword(const CString& password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn(nullptr, 0, nullptr, 0, salt, sizeof salt))
        return CString();
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(password.GetString(), salt, data.get(), sizeof(crypt_data));
    if (!hash || hash[0] == '*')
        return CString();
    CString result(hash);
    explicit_bzero(data.get(), sizeof(crypt_data));
    return result;
}

bool PasswordMatchesHash(const CString& password, const CString& hash) {
    if (hash.IsEmpty() || hash[0] != '$')
        return false;
    auto data = std::make_unique<crypt_data>();
    const char* out = crypt_rn(password.GetString(), hash.GetString(), data.get(), sizeof(crypt_data));
    bool ok = out && out[0] != '*' && SameText(out, hash.GetString());
    explicit_bzero(data.get(), sizeof(crypt_data));
    return ok;
}
