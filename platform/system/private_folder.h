#pragma once
// A folder of the user's own through which other programs exchange files with this one, and the test
// whether a name given from outside stays inside it.
#include <string>

// Creates the folder with mode 0700 when it is missing. True when it exists, is a folder (not a link),
// belongs to the calling user and no one else may enter it (a folder that exists with a wider mode is
// narrowed to 0700).
bool QvxMakePrivateFolder(const std::string& folder);
// "<temporary folder>/<prefix>_<user id>": a folder name of the user's own below the temporary folder.
std::string QvxUserTempFolderName(const std::string& prefix);
// The name resolved inside the folder: a relative name is taken below it, an absolute one as it is;
// links are followed (a file that does not exist yet is resolved through its parent). False, and
// nothing in *path, when the result is not the folder's own file: ".." steps or a link leading out, a
// name that ends in the folder itself, an empty name.
bool QvxResolveInsideFolder(const std::string& folder, const std::string& name, std::string* path);
