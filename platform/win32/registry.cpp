// registry.h's system registry on Windows: the Reg* calls only; keys and values as callers
// see them stay in registry.cpp.
#include "platform/registry.h"

#include <windows.h>

#include "platform/win32/win32_support.h"

namespace platform {

namespace {

using win32::wide;

// Wraps an open HKEY in win32::RegistryHandle and keeps the REGSAM view flag, so every subkey
// opened from it looks in the same 32- or 64-bit view.
class Win32Key : public RegistryKeyImpl {
public:
    Win32Key(HKEY key, REGSAM view) : key_(key), view_(view) {}

    // Opens for reading only (KEY_READ plus the view flag). A failing Win32 code is returned as
    // the status number, and `out` is set only on success; an empty status means success.
    static RegistryStatus open(HKEY parent, vb::StringView path, REGSAM view, std::unique_ptr<RegistryKeyImpl>& out) {
        HKEY key = nullptr;
        const LSTATUS rc = RegOpenKeyExW(parent, wide(path).c_str(), 0, KEY_READ | view, &key);
        if (rc != ERROR_SUCCESS) return {uint32_t(rc)};
        out = std::make_unique<Win32Key>(key, view);
        return {};
    }

    // The subkey is opened under this key with the same view, so a Wide64 root keeps its view all
    // the way down the path.
    RegistryStatus open(vb::StringView subkey, std::unique_ptr<RegistryKeyImpl>& out) override {
        return open(key_.get(), subkey, view_, out);
    }

    // Appends to `names` without clearing it, and enumerates by index until ERROR_NO_MORE_ITEMS.
    // On any other error, the names already appended stay in the vector.
    RegistryStatus subkeys(std::vector<vb::String>& names) override {
        // 255 characters is the longest key name, and the terminating NUL.
        wchar_t name[256];
        for (DWORD index = 0;; ++index) {
            DWORD length = 256;
            const LSTATUS rc = RegEnumKeyExW(key_.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (rc == ERROR_NO_MORE_ITEMS) return {};
            if (rc != ERROR_SUCCESS) return {uint32_t(rc)};
            // RegEnumKeyExW returns the length without the NUL, so the range copies exactly the
            // name.
            names.emplace_back(name, name + length);
        }
    }

    // The first query asks only for the type and size. The loop then reads with a buffer of the
    // last reported size, and on ERROR_MORE_DATA it retries with the larger size, at most eight
    // times.
    RegistryStatus value(vb::StringView name, RegistryValue& out) override {
        const std::wstring valueName = wide(name);
        DWORD type = 0, size = 0;
        LSTATUS rc = RegQueryValueExW(key_.get(), valueName.c_str(), nullptr, &type, nullptr, &size);
        // The value may grow between the two queries.
        for (int tries = 0; rc == ERROR_SUCCESS && tries < 8; ++tries) {
            std::string bytes(size, '\0');
            DWORD got = size;
            rc = RegQueryValueExW(key_.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                                  &got);
            if (rc == ERROR_MORE_DATA) {
                size = got;
                rc = ERROR_SUCCESS;
                continue;
            }
            if (rc != ERROR_SUCCESS) break;
            // `got` can come back smaller than the buffer, so the bytes are trimmed to it.
            bytes.resize(got);
            out = {type, std::move(bytes)};
            return {};
        }
        // Eight ERROR_MORE_DATA results in a row leave rc reset to success; that case is reported
        // as ERROR_MORE_DATA rather than as success.
        return {uint32_t(rc == ERROR_SUCCESS ? ERROR_MORE_DATA : rc)};
    }

private:
    win32::RegistryHandle key_;
    REGSAM view_;
};

class Win32Registry : public Registry {
public:
    RegistryStatus openKey(RegistryRoot root, vb::StringView path, RegistryView view,
                           std::unique_ptr<RegistryKeyImpl>& out) override {
        // Any root other than LocalMachine maps to HKEY_CURRENT_USER.
        const HKEY base = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        // Only Wide64 adds KEY_WOW64_64KEY; any other view passes 0 and keeps the process's
        // default view.
        return Win32Key::open(base, path, view == RegistryView::Wide64 ? KEY_WOW64_64KEY : 0, out);
    }
};

}  // namespace

// A function-local static: one instance, built on the first call and shared by every caller.
Registry& systemRegistry() {
    static Win32Registry r;
    return r;
}

}  // namespace platform
