#include "platform/testing/registry_fixture.h"

#include <filesystem>

#include "platform/paths.h"

namespace fs = std::filesystem;

namespace platform {

struct RegistryFixture::Undo {
    fs::path copy;
    bool madeFolder = false;
};

RegistryFixture::RegistryFixture() = default;
RegistryFixture::RegistryFixture(RegistryFixture&&) noexcept = default;
RegistryFixture& RegistryFixture::operator=(RegistryFixture&& other) noexcept {
    if (this != &other) {
        remove();
        undo_ = std::move(other.undo_);
    }
    return *this;
}
RegistryFixture::~RegistryFixture() { remove(); }
bool RegistryFixture::installed() const { return undo_ != nullptr; }

void RegistryFixture::remove() {
    if (!undo_) return;
    std::error_code ec;
    fs::remove(undo_->copy, ec);
    if (undo_->madeFolder && fs::is_empty(undo_->copy.parent_path(), ec)) fs::remove(undo_->copy.parent_path(), ec);
    undo_.reset();
}

RegistryFixture installRegistryFixture(vb::StringView file) {
    RegistryFixture fixture;
    const fs::path source = toNative(file);
    const fs::path folder = drivesRoot() / "registry";
    const fs::path copy = folder / source.filename();
    std::error_code ec;
    auto undo = std::make_unique<RegistryFixture::Undo>();
    undo->madeFolder = !fs::exists(folder, ec);
    fs::create_directories(folder, ec);
    if (fs::exists(copy, ec) || !fs::copy_file(source, copy, ec) || ec) {
        if (undo->madeFolder) fs::remove(folder, ec);
        return fixture;
    }
    undo->copy = copy;
    fixture.undo_ = std::move(undo);
    return fixture;
}

}  // namespace platform
