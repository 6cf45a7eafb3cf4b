// The assistant's process-wide "WScript.Shell": an object of our own whose Run starts a
// command text through the launcher, so that no shell ever reads the text.
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/variant.h"

namespace qm {

class ShellRunner : public vb::Object {
public:
    vb::String typeName() const override { return u"IWshShell3"; }
    // "Run" (command, style = 1, wait = false) as a method; anything else raises 438.
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;

    // Starts the command text (split as open_Application splits it: a document opens by its
    // association, an ".msi" too) in the window style. With `wait` the program's exit code,
    // otherwise 0. A command that cannot start raises -2147024894 (file not found), as
    // WScript.Shell does.
    int32_t Run(vb::StringView command, int32_t windowStyle = 1, bool wait = false);
};

// Nothing until the catalogue or the installation driver needs it.
extern vb::Variant ShellObject;
// ShellObject, made first when it holds no object.
vb::Variant& ensureShellObject();

}  // namespace qm
