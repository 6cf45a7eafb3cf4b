// The files-and-text part of MyClass: the members of the system's central class that belong
// to the files, encodings, INI and string helpers. The assistant assembles MyClass from this
// part and the parts of the other subsystems; this part has one process-wide instance,
// myClassFiles().
#pragma once

#include "runtime/variant.h"

namespace qm {

class MyClassFiles {
public:
    MyClassFiles() = default;
    MyClassFiles(const MyClassFiles&) = delete;
    MyClassFiles& operator=(const MyClassFiles&) = delete;

    // Whether an argument carries nothing: a missing optional argument or any error value,
    // Empty, Null, Nothing, or a Variant() without elements (ArrayKind -1). An empty text,
    // 0, False, a range and a typed array (even one never sized) are given values.
    // Never fails.
    bool is_Missing(const vb::Variant& data);

    // ---- Text helpers, column letters, logging, INI, text files, binary files, Base64 ----

    // ---- end of the text group ----



    // ---- Paths, listings, copies, zip, file information, waits ----

    // ---- end of the files group ----
};

// The one process-wide instance, created on first use.
MyClassFiles& myClassFiles();

}  // namespace qm
