#include "comlib/member_table.h"

#include <array>

#include "runtime/string.h"

namespace qm::dll {

namespace {

// upperChar, with the characters of the members' names decided inline: ASCII, and the
// ideographs, which have no case.
inline char16_t folded(char16_t c) noexcept {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    if (c >= 0x3400 && c < 0xA000) return c;
    return vb::upperChar(c);
}

// Script hosts look every name up on every call, so the lookup hashes the name as it reads
// it (case folded) and allocates nothing. The length and the characters at both ends tell
// the names apart well; a colliding name is told apart by the comparison after.
uint32_t foldedHash(std::u16string_view name) noexcept {
    const size_t n = name.size();
    uint32_t h = 2166136261u ^ uint32_t(n);
    auto mix = [&](char16_t c) {
        h ^= uint32_t(folded(c));
        h *= 16777619u;
    };
    if (n <= 8) {
        for (char16_t c : name) mix(c);
    } else {
        for (size_t i = 0; i < 4; ++i) mix(name[i]);
        for (size_t i = n - 4; i < n; ++i) mix(name[i]);
        mix(name[n / 2]);
    }
    return h;
}

constexpr size_t kSlots = 256;  // a power of two, well above twice the member count
static_assert(kSlots >= 2 * kMemberCount);

struct NameTable {
    std::array<int16_t, kSlots> slots{};  // member index + 1; 0 is a free slot

    NameTable() {
        for (size_t i = 0; i < kMemberCount; ++i) {
            size_t at = foldedHash(kMembers[i].name) & (kSlots - 1);
            while (slots[at] != 0) at = (at + 1) & (kSlots - 1);
            slots[at] = int16_t(i + 1);
        }
    }
};

const NameTable& nameTable() {
    static const NameTable table;
    return table;
}

}  // namespace

int memberIndex(std::u16string_view name) noexcept {
    const NameTable& t = nameTable();
    size_t at = foldedHash(name) & (kSlots - 1);
    while (t.slots[at] != 0) {
        const int index = t.slots[at] - 1;
        const std::u16string_view candidate = kMembers[index].name;
        if (sameSpelling(candidate, name) || vb::equalsIgnoreCase(candidate, name)) return index;
        at = (at + 1) & (kSlots - 1);
    }
    return -1;
}

int paramIndex(size_t index, std::u16string_view name) noexcept {
    if (index >= kMemberCount) return -1;
    const auto& params = kMembers[index].params;
    for (size_t i = 0; i < params.size(); ++i)
        if (vb::equalsIgnoreCase(params[i].name, name)) return int(i);
    return -1;
}

}  // namespace qm::dll
