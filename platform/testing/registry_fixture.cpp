/*
 * A fixture counts as installed while it holds an Undo. remove, the destructor and move-assignment
 * each run that Undo at most once and then drop it.
 */
#include "platform/testing/registry_fixture.h"

namespace platform {

RegistryFixture::RegistryFixture() = default;
RegistryFixture::RegistryFixture(RegistryFixture&&) noexcept = default;
// Self-assignment is skipped, since remove() would otherwise undo this fixture's own import.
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
    undo_->undo();
    // Resetting after undo() makes a second remove() or the later destructor do nothing.
    undo_.reset();
}

}  // namespace platform
