/*
 * Imports a .reg file into the registry for a test and records how to reverse it. Before regedit
 * runs, RegistryUndo walks the parsed tree. For each key that does not exist yet, it notes the
 * topmost missing key, to be deleted later. For each value of an existing key, it notes the
 * value's prior type and bytes, or its absence. undo restores those values first and then deletes
 * the created trees. If regedit fails, the undo runs at once; otherwise it goes to the returned
 * fixture.
 */
#include "platform/testing/registry_fixture.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/registry_text.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

using win32::wide;

// Only LocalMachine maps to HKLM; every other root is treated as the current user.
HKEY rootKey(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// regedit writes the 64-bit keys: the fixture's keys are looked at and removed there too.
constexpr REGSAM kView = KEY_WOW64_64KEY;

vb::String join(vb::StringView path, vb::StringView name) {
    return path.empty() ? vb::String(name) : vb::String(path) + u"\\" + vb::String(name);
}

struct RegistryUndo : RegistryFixture::Undo {
    struct Created {
        RegistryRoot root;
        vb::String parent, name;
    };
    struct Replaced {
        RegistryRoot root;
        vb::String key, name;
        std::optional<RegistryValue> before;  // nullopt: the value was not there
    };
    std::vector<Created> created;
    std::vector<Replaced> values;

    // What importing `node` (at `path`) changes, found before it happens.
    void survey(RegistryRoot root, const vb::String& path, const RegistryNode& node) {
        win32::RegistryHandle key;
        if (RegOpenKeyExW(rootKey(root), wide(path).c_str(), 0, KEY_READ | kView, key.out()) != ERROR_SUCCESS) {
            // A missing key is recorded as its parent and last name, and its subkeys are not
            // surveyed, because deleting it removes them too. A top-level path with no backslash
            // gets an empty parent.
            const size_t cut = path.rfind(u'\\');
            created.push_back({root, cut == vb::String::npos ? vb::String() : path.substr(0, cut),
                               cut == vb::String::npos ? path : path.substr(cut + 1)});
            return;
        }
        for (const auto& [upper, named] : node.values) {
            std::optional<RegistryValue> before;
            DWORD type = 0, size = 0;
            // The first query asks only for the size; the second reads into a buffer of that size
            // and trims it to what was written.
            if (RegQueryValueExW(key.get(), wide(named.name).c_str(), nullptr, &type, nullptr, &size) ==
                ERROR_SUCCESS) {
                std::string bytes(size, '\0');
                if (RegQueryValueExW(key.get(), wide(named.name).c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(bytes.data()), &size) == ERROR_SUCCESS) {
                    bytes.resize(size);
                    before = RegistryValue{type, std::move(bytes)};
                }
            }
            // A value that exists but cannot be read is recorded as absent, so undo deletes it
            // rather than restoring it.
            values.push_back({root, path, named.name, std::move(before)});
        }
        // The key is closed before recursing, so handles are not held open down the whole subtree.
        key.reset();
        for (const auto& [upper, child] : node.subkeys) survey(root, join(path, child->name), *child);
    }

    void undo() override {
        // Values are restored before created keys are deleted; a key that cannot be opened for
        // writing is skipped without error.
        for (const auto& v : values) {
            win32::RegistryHandle key;
            if (RegOpenKeyExW(rootKey(v.root), wide(v.key).c_str(), 0, KEY_SET_VALUE | kView, key.out()) !=
                ERROR_SUCCESS)
                continue;
            if (v.before)
                RegSetValueExW(key.get(), wide(v.name).c_str(), 0, v.before->type,
                               reinterpret_cast<const BYTE*>(v.before->bytes.data()), DWORD(v.before->bytes.size()));
            else
                RegDeleteValueW(key.get(), wide(v.name).c_str());
        }
        for (const auto& c : created) {
            win32::RegistryHandle parent;
            if (RegOpenKeyExW(rootKey(c.root), wide(c.parent).c_str(), 0, KEY_ALL_ACCESS | kView, parent.out()) !=
                ERROR_SUCCESS)
                continue;
            // RegDeleteTreeW removes the created key together with everything imported under it.
            RegDeleteTreeW(parent.get(), wide(c.name).c_str());
        }
    }
};

}  // namespace

RegistryFixture installRegistryFixture(vb::StringView file) {
    RegistryFixture fixture;
    const auto content = readFile(file);
    if (!content) return fixture;
    RegistryTree tree;
    tree.apply(*content);
    auto undo = std::make_unique<RegistryUndo>();
    for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser})
        for (const auto& [upper, child] : tree.root(root).subkeys) undo->survey(root, child->name, *child);

    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    // A failed call, or a directory that would not fit in MAX_PATH, returns a fixture with no undo
    // before anything is imported.
    if (n == 0 || n >= MAX_PATH) return fixture;
    const vb::String regedit = win32::fromWide(windows, n) + u"\\regedit.exe";
    const LaunchResult r = systemLauncher().launch({regedit, {u"/S", vb::String(file)}, kWindowHidden, true});
    // A missing exit code counts as failure through value_or(1), and the surveyed changes are
    // undone in case regedit imported part of the file.
    if (!r.started || r.exitCode.value_or(1) != 0) {
        undo->undo();
        return fixture;
    }
    fixture.undo_ = std::move(undo);
    return fixture;
}

}  // namespace platform
