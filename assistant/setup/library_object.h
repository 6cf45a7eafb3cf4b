// The assistant's one object of the COM library: made on first need by its ProgID, the
// library registered when the class cannot be created, kept to the end of the process.
#pragma once

#include "runtime/variant.h"

namespace qm {

// Empty (or Nothing) until an object is created; a MyDll once one was.
extern vb::Variant dllObject;

// Whether `v` holds an object whose class is MyDll.
bool isLibraryObject(const vb::Variant& v);

// Whether dllObject holds a MyDll afterwards. When none can be created, the library is
// registered through set_Tavrel验证操作 mode 3; when that started a registration that has
// not ended, the call waits for it to end (at most 60 s, the window served meanwhile), so
// that a user who answers the elevation prompt gets the object in this call, and then
// tries once more. A declined prompt ends the wait at once.
bool EnsureComLibraryObject();

}  // namespace qm
