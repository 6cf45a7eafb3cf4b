// The registry's text format, as regedit exports and imports it, read into a registry held
// in memory: the Linux registry's files (registry.h), the tests' MemoryRegistry, and the
// list of what a fixture writes (platform/testing/registry_fixture.h).
//
// What is read (each a line; blanks around it ignored):
//   Windows Registry Editor Version 5.00  (or REGEDIT4)   the header, skipped
//   ; text                                a comment
//   [HKEY_LOCAL_MACHINE\a\b]              a key, created with the keys above it; the roots
//                                         HKEY_LOCAL_MACHINE (HKLM) and HKEY_CURRENT_USER
//                                         (HKCU); the values after a key of another root
//                                         are skipped
//   [-HKEY_CURRENT_USER\a]                the key deleted with everything below it
//   "name"="text"  @="text"               REG_SZ (stored with its NUL); \\ and \" escape a
//                                         backslash and a quote, \n \r \0 a line feed, a
//                                         carriage return, a NUL
//   "name"=dword:0000002a                 REG_DWORD
//   "name"=hex:01,ff,...                  REG_BINARY
//   "name"=hex(n):..                      a value of type n (hexadecimal) in its bytes:
//                                         hex(2) REG_EXPAND_SZ, hex(7) REG_MULTI_SZ, hex(b)
//                                         REG_QWORD, hex(0) REG_NONE
//   "name"=-                              the value deleted
// A line of hexadecimal bytes that ends with "\" goes on in the next line. The file is
// UTF-16LE with its byte-order mark, or UTF-8 (with or without one); a REGEDIT4 file
// without valid UTF-8 is in the ANSI code page (936), and so are the bytes of its hex(2)
// and hex(7) values. A line that cannot be read is skipped, and so is a value before any
// key. Names ignore case; the first spelling of a key is kept.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "platform/registry.h"
#include "runtime/string.h"

namespace platform {

// One key of a registry held in memory.
struct RegistryNode {
    struct NamedValue {
        vb::String name;
        RegistryValue value;
    };
    vb::String name;
    // By upper-cased name, which is also Windows' enumeration order.
    std::map<vb::String, std::unique_ptr<RegistryNode>> subkeys;
    std::map<vb::String, NamedValue> values;

    // The key at a path below this one ("" this one); nullptr when missing.
    RegistryNode* find(vb::StringView path);
    const RegistryNode* find(vb::StringView path) const;
    // The key at a path, created with the keys above it when missing.
    RegistryNode& make(vb::StringView path);
    // Deletes the key at a path with everything below it; false when it was missing.
    bool remove(vb::StringView path);
    // The names of the direct subkeys, in enumeration order.
    std::vector<vb::String> subkeyNames() const;
};

class RegistryTree {
public:
    RegistryNode& root(RegistryRoot r) { return r == RegistryRoot::LocalMachine ? machine_ : user_; }
    const RegistryNode& root(RegistryRoot r) const { return r == RegistryRoot::LocalMachine ? machine_ : user_; }

    // Applies the content of one .reg file (its bytes as stored). The number of lines that
    // could not be read and were skipped.
    int apply(std::string_view fileBytes);

private:
    RegistryNode machine_, user_;
};

// The names of a registry path ("a\b\\c" is a, b, c).
std::vector<vb::String> registryPathNames(vb::StringView path);

// The keeper of a registry held in memory whose keys are opened: it keeps the tree alive
// while one of its keys is open, and is asked at each open and close.
class RegistryTreeOwner {
public:
    virtual ~RegistryTreeOwner() = default;
    virtual const RegistryTree& tree() const = 0;
    // Before a key is looked up (its full path from the root, names as asked): a status
    // that is not ok refuses the open.
    virtual RegistryStatus opening(RegistryRoot, vb::StringView, RegistryView) { return {}; }
    virtual void opened() {}
    virtual void closed() {}
};

// Opens a key of the owner's tree; kRegistryNotFound when it is missing.
RegistryStatus openTreeKey(const std::shared_ptr<RegistryTreeOwner>& owner, RegistryRoot root, vb::StringView path,
                           RegistryView view, std::unique_ptr<RegistryKeyImpl>& out);

}  // namespace platform
