// The main software folder "Tavrel软件" as the installation road asks for it, with the offer
// to download the installation package when the folder is incomplete.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace qm {

// The main folder with its final "\" and a sub-folder (1 "program\", 2 "program\workbooks\",
// 3 "program\.zolv\", other values nothing). Mode 1: the folder found ("" when none, so
// that the bare sub-folder remains); mode 2: the folder found or the recommended one
// (created with `create`); mode 3: as mode 2, and when the folder does not hold the runtime
// packages, the user is offered the installation package (about 250 MB), which on Yes is
// downloaded and unpacked before the call returns. The path returned is the one taken
// before the download. Other modes: "".
vb::String GetMainFolderPath(int16_t mode, int16_t sub = 0, bool create = false);

// The installation package (about 250 MB) downloaded and unpacked into the drive root, which
// makes the main folder; returns when it has ended. Its failures show themselves.
void downloadInstallationPackage();
// The minimal main folder `path` (with its final "\"): "program\workbooks",
// "program\.zolv" and the assistant's own program, fetched with the window's messages
// handled between ranges; then a pause of 500 ms.
void makeMinimalMainFolder(const vb::String& path);

}  // namespace qm
