// The registry, read only: open a key of HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, list
// its subkeys, read a value's type and bytes.
//
// Windows: RegOpenKeyExW with KEY_READ (and KEY_WOW64_64KEY for the 64-bit view),
//          RegEnumKeyExW with a 256-character name buffer (the longest key name),
//          RegQueryValueExW.
// Linux:   a registry of our own, read from every *.reg file in the folder "registry"
//          under the drives root (paths.h), merged in file-name order (a later file's
//          keys and values win, and its deletions remove what earlier files made). The
//          files are regedit's text format (registry_text.h). Names ignore case; subkeys
//          come in Windows' order (their names upper-cased, compared by UTF-16 units); the
//          view changes nothing; a file changed, added or removed is read again at the next
//          openRegistryKey. A key opened before keeps what it saw.
//
// Failures are a status with Windows' error code on both systems (2 not found, 5 access
// denied), so that callers can tell a missing key from a refused one.
//
// Tests put a registry of their own in place of the system's (MemoryRegistry below), or
// import a .reg fixture into the system's (platform/testing/registry_fixture.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/string.h"

namespace platform {

enum class RegistryRoot : uint8_t { LocalMachine, CurrentUser };
// The default view is the calling program's own (a 32-bit program on 64-bit Windows sees
// WOW6432Node); Wide64 asks for the 64-bit keys whatever the program's bitness.
enum class RegistryView : uint8_t { Default, Wide64 };

// Windows' error codes, the same on both systems.
constexpr uint32_t kRegistryNotFound = 2;       // ERROR_FILE_NOT_FOUND
constexpr uint32_t kRegistryAccessDenied = 5;   // ERROR_ACCESS_DENIED
constexpr uint32_t kRegistryInvalidHandle = 6;  // ERROR_INVALID_HANDLE: a key that is not open

struct RegistryStatus {
    uint32_t error = 0;  // 0 when it worked
    bool ok() const { return error == 0; }
    bool notFound() const { return error == kRegistryNotFound; }
    bool accessDenied() const { return error == kRegistryAccessDenied; }
    friend bool operator==(const RegistryStatus&, const RegistryStatus&) = default;
};

// The value types (REG_*).
enum RegistryType : uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegDwordBigEndian = 5,
    kRegLink = 6,
    kRegMultiSz = 7,
    kRegQword = 11,
};

struct RegistryValue {
    uint32_t type = kRegNone;
    std::string bytes;  // as stored: texts in UTF-16LE, with their NUL when written with one

    // The bytes read as UTF-16LE text up to the first NUL (an odd last byte is dropped),
    // whatever the type says.
    vb::String text() const;
    // A REG_DWORD's number (its four bytes, little-endian); nullopt for other types and
    // sizes.
    std::optional<uint32_t> dword() const;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// The backend's side of an open key.
class RegistryKeyImpl {
public:
    virtual ~RegistryKeyImpl() = default;
    // Opens a subkey (a path of names separated by "\"), with this key's view.
    virtual RegistryStatus open(vb::StringView subkey, std::unique_ptr<RegistryKeyImpl>& out) = 0;
    // The names of the direct subkeys, in the order the registry enumerates them. On an
    // error partway the names read so far are kept and the error is returned.
    virtual RegistryStatus subkeys(std::vector<vb::String>& names) = 0;
    // A value by name ("" the default value).
    virtual RegistryStatus value(vb::StringView name, RegistryValue& out) = 0;
};

// An open key, closed when it goes out of scope. A key that could not be opened holds the
// reason; everything asked of it fails with kRegistryInvalidHandle.
class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(std::unique_ptr<RegistryKeyImpl> impl, RegistryStatus status)
        : impl_(std::move(impl)), status_(status) {}

    explicit operator bool() const { return impl_ != nullptr; }
    // Why the key is not open (ok when it is).
    RegistryStatus status() const { return status_; }

    RegistryKey open(vb::StringView subkey) const;
    // The subkeys' names in enumeration order; `status` (when given) receives the error
    // that ended the enumeration early, if any.
    std::vector<vb::String> subkeys(RegistryStatus* status = nullptr) const;
    // A value's type and bytes; nullopt when it is missing or cannot be read (`status`
    // says which).
    std::optional<RegistryValue> value(vb::StringView name, RegistryStatus* status = nullptr) const;

private:
    std::unique_ptr<RegistryKeyImpl> impl_;
    RegistryStatus status_{kRegistryInvalidHandle};
};

// Opens a key (a path of names separated by "\", "" the root itself) through the installed
// registry (the system's unless a test installed another).
RegistryKey openRegistryKey(RegistryRoot root, vb::StringView path, RegistryView view = RegistryView::Default);

// The registry service behind openRegistryKey.
class Registry {
public:
    virtual ~Registry() = default;
    virtual RegistryStatus openKey(RegistryRoot root, vb::StringView path, RegistryView view,
                                   std::unique_ptr<RegistryKeyImpl>& out) = 0;
};

// The system's registry, whatever is installed.
Registry& systemRegistry();
// nullptr: the system's again. The caller keeps the registry alive while installed.
void setRegistry(Registry* registry);

class RegistryTree;

// A registry for tests, held in memory: filled from .reg text (as the Linux registry reads
// its files) or value by value. It records every open (root, path as asked, view) and
// counts the keys open now, so that a test can check that a routine closes what it opens;
// keys marked as refused answer access denied, as another user's keys do.
class MemoryRegistry : public Registry {
public:
    struct Open {
        RegistryRoot root;
        vb::String path;  // the full path from the root, names as asked
        RegistryView view;
        friend bool operator==(const Open&, const Open&) = default;
    };

    MemoryRegistry();
    ~MemoryRegistry() override;
    MemoryRegistry(const MemoryRegistry&) = delete;
    MemoryRegistry& operator=(const MemoryRegistry&) = delete;

    // Applies .reg text (UTF-8 or UTF-16LE with its byte-order mark), as a file read after
    // the ones before.
    void load(std::string_view regText);
    // Sets a value, creating its key and the keys above it.
    void set(RegistryRoot root, vb::StringView path, vb::StringView name, RegistryValue value);
    void setText(RegistryRoot root, vb::StringView path, vb::StringView name, vb::StringView text);
    void setDword(RegistryRoot root, vb::StringView path, vb::StringView name, uint32_t number);
    // Creates a key (and the keys above it) without values.
    void createKey(RegistryRoot root, vb::StringView path);
    // Opening the key (or a key below it) answers access denied; it is still listed as its
    // parent's subkey.
    void refuse(RegistryRoot root, vb::StringView path);

    std::vector<Open> opens() const;
    // Keys open now (opened and not yet closed).
    int openKeys() const;

    RegistryStatus openKey(RegistryRoot root, vb::StringView path, RegistryView view,
                           std::unique_ptr<RegistryKeyImpl>& out) override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Installs a registry for the life of a scope.
class ScopedRegistry {
public:
    explicit ScopedRegistry(Registry& r) { setRegistry(&r); }
    ~ScopedRegistry() { setRegistry(nullptr); }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;
};

}  // namespace platform
