// A drive letter that appears while a test runs and goes again, as a USB stick or a mapped
// share would: natively a letter folder under the drives root; under Wine a link in the
// prefix's dosdevices to a folder; on Windows a DOS device name for a folder. Tests that add
// drives take the "drives" lock (qm_tests LOCKS). Test support only.
#pragma once

#include "runtime/string.h"

namespace platform {

class AddedDrive {
public:
    // `target` (a Windows path of an existing folder) is what the drive shows; natively the
    // letter folder itself is the drive and `target` is not used. The drive is there when
    // the constructor returns (it waits up to 5 s for Wine's link).
    AddedDrive(char16_t letter, vb::StringView target);
    ~AddedDrive();
    AddedDrive(const AddedDrive&) = delete;
    AddedDrive& operator=(const AddedDrive&) = delete;

    // Takes the drive away now (the destructor does it otherwise) and waits until it is
    // gone; natively its folder goes with everything in it.
    void remove();

private:
    char16_t letter_;
    bool added_ = false;
};

}  // namespace platform
