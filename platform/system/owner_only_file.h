#pragma once
// Files that hold account data: readable and writable by the user only.
#include <string>

// Creates the file empty with mode 0600 when it is missing, else sets its mode to 0600. Replacing the
// file later (as the profile writer does) keeps the mode. False when neither can be done.
bool MakeFileOwnerOnly(const std::string& path);
