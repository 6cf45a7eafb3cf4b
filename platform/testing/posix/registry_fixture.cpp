/*
 * Natively, a .reg file is installed by copying it into the registry folder under the drives root.
 * The fixture owns a CopyUndo that later deletes the copy, and deletes the folder too if this
 * install created it and it is empty. A refused or failed copy returns a fixture with no Undo, so
 * installed() is false.
 */
#include "platform/testing/registry_fixture.h"

#include <filesystem>

#include "platform/paths.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct CopyUndo : RegistryFixture::Undo {
    fs::path copy;
    bool madeFolder = false;
    void undo() override {
        std::error_code ec;
        fs::remove(copy, ec);
        // The folder goes only when empty, so files placed there by other fixtures survive.
        if (madeFolder && fs::is_empty(copy.parent_path(), ec)) fs::remove(copy.parent_path(), ec);
    }
};

}  // namespace

RegistryFixture installRegistryFixture(vb::StringView file) {
    RegistryFixture fixture;
    const fs::path source = toNative(file);
    const fs::path folder = drivesRoot() / "registry";
    const fs::path copy = folder / source.filename();
    std::error_code ec;
    auto undo = std::make_unique<CopyUndo>();
    // This is recorded before create_directories, because afterwards the folder always exists and
    // the undo could not tell whether this install made it.
    undo->madeFolder = !fs::exists(folder, ec);
    fs::create_directories(folder, ec);
    // A file of the same name already there makes the install refuse, leaving that file untouched;
    // ec is checked as well as the result.
    if (fs::exists(copy, ec) || !fs::copy_file(source, copy, ec) || ec) {
        if (undo->madeFolder) fs::remove(folder, ec);
        return fixture;
    }
    undo->copy = copy;
    fixture.undo_ = std::move(undo);
    return fixture;
}

}  // namespace platform
