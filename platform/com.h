// CreateObject and GetObject: objects created by ProgID, and the running instance of a
// class.
//
// Classes registered here (in-process factories, running objects) come first on both
// systems, so that a test can put a fake in place of a real class. Then:
//   Windows: the system's COM classes (CoCreateInstance, in-process or local server); the
//            object is used through its IDispatch, wrapped as a vb::Object.
//   Linux:   only the registered classes; "Scripting.Dictionary" and "Selenium.List" are
//            registered from the start.
#pragma once

#include <functional>

#include "runtime/object.h"
#include "runtime/variant.h"

namespace platform {

using ObjectFactory = std::function<vb::ObjectRef()>;

// CreateObject(progId): a new object, or error 429 when the class cannot be created
// (unknown ProgID, a factory returning Nothing, the COM server failing).
vb::Variant createObject(vb::StringView progId);

// Registers a class by ProgID (compared ignoring case), replacing one registered earlier.
void registerFactory(vb::StringView progId, ObjectFactory factory);
// Removes a registration (a default one too); unknown names are ignored.
void unregisterFactory(vb::StringView progId);
bool hasFactory(vb::StringView progId);

// GetObject(, progId): the running instance of a class, or Nothing when none runs (VB
// raises 429 there; the callers only test for an object). A registered running object
// comes first; registering Nothing says "none runs" without asking the system. Then:
//   Windows: the running object table (CLSIDFromProgID, GetActiveObject), as IDispatch.
//   Linux:   nothing runs.
vb::ObjectRef runningObject(vb::StringView progId);
// Registers the running instance of a class by ProgID (compared ignoring case),
// replacing one registered earlier.
void registerRunningObject(vb::StringView progId, vb::ObjectRef object);
// Removes a registration; unknown names are ignored.
void unregisterRunningObject(vb::StringView progId);

// GetObject(pathName): the object a document binds to by its file name, as a spreadsheet
// host opens a workbook in the background for it. A registered file object comes first
// (names compared ignoring case); then:
//   Windows: CoGetObject on the file's moniker, as IDispatch (the program registered for the
//            file type opens it);
//   Linux:   nothing binds.
// Nothing when the file binds to no object.
vb::ObjectRef objectByFileName(vb::StringView path);
// Registers the object a file name binds to, replacing one registered earlier.
void registerFileObject(vb::StringView path, vb::ObjectRef object);
// Removes a registration; unknown names are ignored.
void unregisterFileObject(vb::StringView path);

}  // namespace platform
