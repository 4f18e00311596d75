#pragma once
#include "platform/base/cstring.h"

// Converts a recorded wave file to MP3 with the external encoder "lame" (from the program's folder,
// else as PATH finds it) on a worker below normal priority, quietly, and returns 1 at once. An empty
// MP3 path means the wave path with the extension "mp3". The MP3 is written under a temporary name
// and renamed when complete; only then is the wave file deleted. No path passes through a shell.
int StartMp3Conversion(const CString& wavePath, const CString& mp3Path);
