// A .reg file imported into the system's registry for the life of a scope, so that one
// fixture drives both targets. Test support only.
//
// Windows: the system's regedit.exe /S imports the file (waited for): Wine's regedit is a
//          reader of its own that ours must agree with. At the end the keys the fixture
//          created are deleted (RegDeleteTreeW), the values it added to keys that existed
//          are deleted, and the values it replaced get their old content back. A fixture
//          that deletes keys or values which existed before cannot have them back: fixtures
//          delete only what they make.
// Linux:   a copy of the file in the registry folder under the drives root (registry.h),
//          removed at the end; a file of that name already there is left alone and the
//          fixture is not installed.
// Tests that install fixtures take the "registry" lock (qm_tests LOCKS).
#pragma once

#include <memory>

#include "runtime/string.h"

namespace platform {

class RegistryFixture {
public:
    RegistryFixture();
    RegistryFixture(RegistryFixture&&) noexcept;
    RegistryFixture& operator=(RegistryFixture&&) noexcept;
    ~RegistryFixture();

    // Whether the import worked.
    bool installed() const;
    // Undoes the import now (the destructor does it otherwise).
    void remove();

    // What each system does at the end.
    struct Undo {
        virtual ~Undo() = default;
        virtual void undo() = 0;
    };

private:
    friend RegistryFixture installRegistryFixture(vb::StringView file);
    std::unique_ptr<Undo> undo_;
};

// Imports `file` (a Windows path of a .reg file).
RegistryFixture installRegistryFixture(vb::StringView file);

}  // namespace platform
