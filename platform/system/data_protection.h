#pragma once
// Per-user data protection: a secret (an FTP password) is stored sealed, never in clear. The seal is an
// authenticated secret-key box under a 32-byte key of the user, kept in a file of the configuration
// home that only the user may read (QVX_CONFIG_HOME moves it with the rest of the configuration).
// A sealed value is a text: the prefix kSealedPrefix followed by Base64 of nonce and box.
#include <string>

extern const char kSealedPrefix[];

// The sealed text of the value; "" when no key can be had (the value is then not stored at all).
std::string SealUserData(const std::string& value);
// True when the text carries the seal's prefix.
bool IsSealedUserData(const std::string& text);
// The value of a sealed text. False (value empty) when the text is damaged or was sealed under another
// user's key.
bool UnsealUserData(const std::string& sealed, std::string& value);
