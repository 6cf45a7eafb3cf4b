// Test support for the settings: a settings file for the length of a test, secrets in the
// form this system keeps them, extra rows and overrides. Header-only; tests alone include it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/files/my_class_files.h"
#include "lib/settings/settings.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "runtime/convert.h"
#include "runtime/variant.h"

namespace qm::settings::testing {

// A secret as a settings file holds it here: the sealed "protected:" form where secrets are
// sealed (Windows), the clear text where they come from an owner-only file (Linux).
inline vb::String storedSecretForm(vb::StringView clear) {
    if (!platform::sealsSecrets()) return vb::String(clear);
    const std::optional<std::string> sealed = platform::sealForUser(vb::toUtf8(clear));
    if (!sealed) return {};
    vb::Variant bytes(vb::Array::bytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sealed->data()), sealed->size())));
    return vb::String(kProtectedPrefix) + vb::TextOf(myClassFiles().Base64Encode(bytes));
}

// Writes `content` as the settings file `path` (a Windows path in an existing folder),
// only its owner's unless `ownerOnly` is false, and points QMHELPER_SETTINGS at it for the
// life of the object; the settings are read afresh at the start and at the end.
class ScopedSettingsFile {
public:
    ScopedSettingsFile(vb::StringView path, std::string_view content, bool ownerOnly = true)
        : saved_(platform::getEnv(kSettingsVariable)) {
        platform::writeFile(path, content);
        if (ownerOnly) platform::restrictToOwner(path);
#ifdef _WIN32
        platform::setEnv(kSettingsVariable, path);
#else
        platform::setEnv(kSettingsVariable, platform::toNative(path).u16string());
#endif
        resetSettingsForTests();
    }
    ~ScopedSettingsFile() {
        if (saved_)
            platform::setEnv(kSettingsVariable, *saved_);
        else
            platform::unsetEnv(kSettingsVariable);
        resetSettingsForTests();
    }
    ScopedSettingsFile(const ScopedSettingsFile&) = delete;
    ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

private:
    std::optional<vb::String> saved_;
};

// Rows added to the table for the life of the object.
class ScopedSettingRows {
public:
    explicit ScopedSettingRows(std::span<const SettingRow> rows) { addRowsForTests(rows); }
    ~ScopedSettingRows() {
        addRowsForTests({});
        resetSettingsForTests();
    }
    ScopedSettingRows(const ScopedSettingRows&) = delete;
    ScopedSettingRows& operator=(const ScopedSettingRows&) = delete;
};

// A value set over the file and the built-in for the life of the object (its end forgets
// every override).
class ScopedSetting {
public:
    ScopedSetting(vb::StringView name, vb::StringView value) { overrideSettingForTests(name, value); }
    ~ScopedSetting() { resetSettingsForTests(); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;
};

}  // namespace qm::settings::testing
