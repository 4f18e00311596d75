#pragma once
// What the program may delete: the one place that decides it. Deleting is allowed only strictly below
// a folder the program owns (the temporary folder, the test folder $QVX_TEST_TMP, the configuration
// folder and the data roots added with AddOwnedRoot), and never "/", the home folder or a folder that
// holds it.
#include <filesystem>
#include <string>

// The absolute path with every link and "." or ".." resolved as far as it exists; empty when the
// path cannot be resolved.
std::filesystem::path CanonicalPath(const std::string& path);
// True when inner is outer or lies below it (strictly: only below it). Both paths canonical.
bool IsAtOrBelow(const std::filesystem::path& inner, const std::filesystem::path& outer,
                 bool strictly = false);
// True for "/" and for the home folder or any folder that holds it (canonical target).
bool IsHomeOrAbove(const std::filesystem::path& target);
// Adds a folder below which deleting is allowed; "/" and the home folder are never accepted.
void AddOwnedRoot(const std::string& folder);
// Whether the canonical target may be deleted.
bool IsDeleteAllowed(const std::filesystem::path& target);
