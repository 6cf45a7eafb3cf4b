/*
 * Natively a drive is a lowercase one-letter folder under the drives root. The constructor makes
 * that folder only when it is not there yet, and remove or the destructor deletes it, with its
 * contents, only when this object made it.
 */
#include "platform/testing/added_drive.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace platform {

namespace {

// Only ASCII 'A' to 'Z' are lowered, by adding 32: u'E' gives the folder "e". Any other letter is
// used as it is.
std::filesystem::path letterFolder(char16_t letter) {
    const char lower = char(letter >= u'A' && letter <= u'Z' ? letter + 32 : letter);
    return drivesRoot() / std::string(1, lower);
}

}  // namespace

AddedDrive::AddedDrive(char16_t letter, vb::StringView) : letter_(letter) {
    std::error_code ec;
    // An existing folder is not taken over: added_ stays false, so remove leaves that folder and
    // its contents alone.
    added_ = !std::filesystem::exists(letterFolder(letter), ec) &&
             std::filesystem::create_directories(letterFolder(letter), ec);
}

void AddedDrive::remove() {
    if (!added_) return;
    std::error_code ec;
    std::filesystem::remove_all(letterFolder(letter_), ec);
    added_ = false;
}

AddedDrive::~AddedDrive() { remove(); }

}  // namespace platform
