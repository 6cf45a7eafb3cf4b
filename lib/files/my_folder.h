// MyFolder: paths, folder listings, the newest file by the digits in its name, copies,
// moves and deletes, zip extraction, file information and waits for files, and the
// file-name tokens. One process-wide instance, myFolder().
#pragma once

#include "runtime/variant.h"

namespace qm {

class MyFolder {
public:
    MyFolder() = default;
    MyFolder(const MyFolder&) = delete;
    MyFolder& operator=(const MyFolder&) = delete;

    // ---- Paths, listings, newest file, copies, zip, information, waits ----

    // ---- end of the files group ----



    // ---- File-name tokens ----

    // ---- end of the tokens group ----
};

// The one process-wide instance, created on first use.
MyFolder& myFolder();

}  // namespace qm
