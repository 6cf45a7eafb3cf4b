/*
 * Reads regedit's text export format into a RegistryTree, one file after another over the same
 * tree. apply decodes the bytes with decodeFile and splits them into logical lines, joining
 * hexadecimal values continued with a trailing backslash. It treats each line as a version line, a
 * key header, a value line, or something to skip and count. A header selects, creates or deletes a
 * key; value lines after it set or delete values of that key through valueLine, which parses names
 * and data with quoted, hexBytes and hexNumber. RegistryNode stores children and values under
 * upper-cased names while keeping the spelling first seen, so lookups ignore case.
 */
#include "platform/registry_text.h"

#include <optional>

#include "runtime/codepage.h"

namespace platform {

namespace {

// Only space and tab count as blanks here.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

vb::StringView trimmed(vb::StringView s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool startsWithIgnoringCase(vb::StringView s, vb::StringView head) {
    return s.size() >= head.size() && vb::equalsIgnoreCase(s.substr(0, head.size()), head);
}

// n is the number of continuation bytes the lead byte announces, or 9 for a byte that cannot lead;
// a sequence running past the end fails. E.g. C3 A9 has n = 1 and needs two bytes left.
bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (n == 9 || n >= s.size() - i) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// The file's text, from its byte-order mark or its content.
vb::String decodeFile(std::string_view bytes, bool& ansi) {
    // Tried in order: FF FE gives UTF-16LE, EF BB BF gives UTF-8, bytes already valid as UTF-8
    // (plain ASCII included) are UTF-8, and only the rest is ANSI, the one case that sets `ansi`.
    ansi = false;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return vb::codepage::decode(bytes.substr(2), vb::codepage::kCodePageUtf16Le);
    if (bytes.starts_with("\xEF\xBB\xBF")) return vb::fromUtf8(bytes.substr(3));
    if (validUtf8(bytes)) return vb::fromUtf8(bytes);
    ansi = true;
    return vb::codepage::decode(bytes, vb::codepage::kAnsiCodePage);
}

std::string utf16le(vb::StringView text, bool withNul) {
    std::string out;
    out.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    if (withNul) out.append(2, '\0');
    return out;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// A quoted text at the start of `s` (the quote included); `s` is left after the closing
// quote. nullopt when it does not close.
std::optional<vb::String> quoted(vb::StringView& s) {
    if (s.empty() || s.front() != u'"') return std::nullopt;
    vb::String out;
    for (size_t i = 1; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'"') {
            s.remove_prefix(i + 1);
            return out;
        }
        // Known escapes become their character; any other backslash is kept with the character
        // after it, so \t stays two characters. A backslash in the last position is kept as is,
        // and the text then does not close.
        if (c == u'\\' && i + 1 < s.size()) {
            const char16_t e = s[++i];
            switch (e) {
                case u'\\': out += u'\\'; break;
                case u'"': out += u'"'; break;
                case u'n': out += u'\n'; break;
                case u'r': out += u'\r'; break;
                case u'0': out += u'\0'; break;
                default:
                    out += u'\\';
                    out += e;
            }
            continue;
        }
        out += c;
    }
    return std::nullopt;
}

// "01,ff, 2a" as bytes; nullopt when anything else is there.
std::optional<std::string> hexBytes(vb::StringView s) {
    std::string out;
    s = trimmed(s);
    if (s.empty()) return out;
    size_t i = 0;
    // Each byte is exactly two digits with blanks allowed around it, so "1,2" and a trailing comma
    // both fail; blank text is no bytes.
    for (;;) {
        while (i < s.size() && isBlank(s[i])) ++i;
        if (i + 2 > s.size()) return std::nullopt;
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
        while (i < s.size() && isBlank(s[i])) ++i;
        if (i == s.size()) return out;
        if (s[i] != u',') return std::nullopt;
        ++i;
    }
}

// maxDigits bounds the number of digits so the number fits: "2a" gives 42, while nine digits fail
// for maxDigits 8.
std::optional<uint32_t> hexNumber(vb::StringView s, size_t maxDigits) {
    s = trimmed(s);
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    uint32_t n = 0;
    for (char16_t c : s) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        n = n * 16 + uint32_t(d);
    }
    return n;
}

struct ValueLine {
    vb::String name;
    std::optional<RegistryValue> value;  // nullopt: delete the value
};

std::optional<ValueLine> valueLine(vb::StringView line, bool ansi) {
    ValueLine v;
    // Expects a non-empty line starting with a quote or "@", as apply passes it; "@" names the
    // default value, "". `ansi` marks an ANSI REGEDIT4 file.
    if (line.front() == u'@') {
        line.remove_prefix(1);
    } else {
        auto name = quoted(line);
        if (!name) return std::nullopt;
        v.name = std::move(*name);
    }
    line = trimmed(line);
    if (line.empty() || line.front() != u'=') return std::nullopt;
    line = trimmed(line.substr(1));
    // "=-" deletes the value: v is returned with no value.
    if (line == u"-") return v;
    RegistryValue value;
    if (!line.empty() && line.front() == u'"') {
        auto text = quoted(line);
        // Nothing but blanks may follow the closing quote.
        if (!text || !trimmed(line).empty()) return std::nullopt;
        value = {kRegSz, utf16le(*text, true)};
    } else if (startsWithIgnoringCase(line, u"dword:")) {
        const auto n = hexNumber(line.substr(6), 8);
        if (!n) return std::nullopt;
        value.type = kRegDword;
        // Stored little-endian: dword:0000002a gives 2a 00 00 00.
        for (int k = 0; k < 4; ++k) value.bytes += char((*n >> (8 * k)) & 0xFF);
    } else if (startsWithIgnoringCase(line, u"hex:")) {
        auto bytes = hexBytes(line.substr(4));
        if (!bytes) return std::nullopt;
        value = {kRegBinary, std::move(*bytes)};
    } else if (startsWithIgnoringCase(line, u"hex(")) {
        // The type is the hexadecimal number between "hex(" and "):"; e.g. hex(7): gives type 7
        // (kRegMultiSz) and hex(b): gives 11.
        const size_t close = line.find(u"):");
        if (close == vb::StringView::npos) return std::nullopt;
        const auto type = hexNumber(line.substr(4, close - 4), 8);
        auto bytes = hexBytes(line.substr(close + 2));
        if (!type || !bytes) return std::nullopt;
        value = {*type, std::move(*bytes)};
        // REGEDIT4 wrote the texts of these two types in the ANSI code page.
        if (ansi && (*type == kRegExpandSz || *type == kRegMultiSz))
            value.bytes = utf16le(vb::codepage::decode(value.bytes, vb::codepage::kAnsiCodePage), false);
    } else {
        return std::nullopt;
    }
    v.value = std::move(value);
    return v;
}

}  // namespace

// Splits at backslashes and drops empty names: "" and "\\" give no names and "a\\\\b\\" gives a
// and b. i runs up to size() so the last name is taken; no names means the node itself.
std::vector<vb::String> registryPathNames(vb::StringView path) {
    std::vector<vb::String> names;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find(u'\\', i);
        if (j == vb::StringView::npos) j = path.size();
        if (j > i) names.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return names;
}

// Looks each name up by its upper-cased form; a missing step gives nullptr.
RegistryNode* RegistryNode::find(vb::StringView path) {
    RegistryNode* node = this;
    for (const auto& name : registryPathNames(path)) {
        const auto it = node->subkeys.find(vb::upperCased(name));
        if (it == node->subkeys.end()) return nullptr;
        node = it->second.get();
    }
    return node;
}

const RegistryNode* RegistryNode::find(vb::StringView path) const {
    return const_cast<RegistryNode*>(this)->find(path);
}

// Creates each missing node with the name as this path spells it; an existing node keeps its first
// spelling.
RegistryNode& RegistryNode::make(vb::StringView path) {
    RegistryNode* node = this;
    for (auto& name : registryPathNames(path)) {
        auto& slot = node->subkeys[vb::upperCased(name)];
        if (!slot) {
            slot = std::make_unique<RegistryNode>();
            slot->name = std::move(name);
        }
        node = slot.get();
    }
    return *node;
}

// Erases the last node with everything under it. An empty path returns false, so a node never
// removes itself, and a missing step leaves the tree unchanged.
bool RegistryNode::remove(vb::StringView path) {
    auto names = registryPathNames(path);
    if (names.empty()) return false;
    const vb::String last = vb::upperCased(names.back());
    names.pop_back();
    RegistryNode* parent = this;
    for (const auto& name : names) {
        const auto it = parent->subkeys.find(vb::upperCased(name));
        if (it == parent->subkeys.end()) return false;
        parent = it->second.get();
    }
    return parent->subkeys.erase(last) > 0;
}

// The stored spellings, in the subkeys map's order, which is by upper-cased name.
std::vector<vb::String> RegistryNode::subkeyNames() const {
    std::vector<vb::String> names;
    names.reserve(subkeys.size());
    for (const auto& [key, node] : subkeys) names.push_back(node->name);
    return names;
}

// Returns the number of lines skipped as not understood; value lines of other roots, or before any
// key, are dropped without counting.
int RegistryTree::apply(std::string_view fileBytes) {
    bool ansi = false;
    const vb::String text = decodeFile(fileBytes, ansi);
    int skipped = 0;
    RegistryNode* current = nullptr;
    bool version4 = false;
    size_t start = 0;
    while (start < text.size()) {
        // One logical line: a line of hexadecimal bytes ending with "\" goes on in the next.
        vb::String line;
        for (;;) {
            size_t end = text.find(u'\n', start);
            if (end == vb::String::npos) end = text.size();
            vb::StringView piece = vb::StringView(text).substr(start, end - start);
            start = end + 1;
            // Removes the CR of a CR LF ending.
            if (!piece.empty() && piece.back() == u'\r') piece.remove_suffix(1);
            line += trimmed(piece);
            const bool continued = !line.empty() && line.back() == u'\\' && start < text.size() &&
                                   vb::upperCased(line).find(u"=HEX") != vb::String::npos;
            if (!continued) break;
            line.pop_back();
        }
        // Blank lines and ';' comment lines are neither used nor counted.
        if (line.empty() || line.front() == u';') continue;
        if (line == u"REGEDIT4" || line.starts_with(u"Windows Registry Editor Version")) {
            // Only an exact REGEDIT4 line turns on the ANSI conversion of hex(2) and hex(7) data.
            version4 = line == u"REGEDIT4";
            continue;
        }
        if (line.front() == u'[') {
            // A header without a closing bracket is counted and keeps the current key.
            if (line.back() != u']') {
                ++skipped;
                continue;
            }
            // E.g. "[-HKLM\\Software\\X]" gives remove, rootName "HKLM" and path "Software\\X";
            // "[HKCU]" leaves the path empty, which is the root node itself.
            vb::StringView inner = vb::StringView(line).substr(1, line.size() - 2);
            const bool remove = !inner.empty() && inner.front() == u'-';
            if (remove) inner.remove_prefix(1);
            const size_t slash = inner.find(u'\\');
            const vb::StringView rootName = inner.substr(0, slash);
            const vb::StringView path = slash == vb::StringView::npos ? vb::StringView() : inner.substr(slash + 1);
            std::optional<RegistryRoot> root;
            if (vb::equalsIgnoreCase(rootName, u"HKEY_LOCAL_MACHINE") || vb::equalsIgnoreCase(rootName, u"HKLM"))
                root = RegistryRoot::LocalMachine;
            else if (vb::equalsIgnoreCase(rootName, u"HKEY_CURRENT_USER") || vb::equalsIgnoreCase(rootName, u"HKCU"))
                root = RegistryRoot::CurrentUser;
            // Reset first, so values under an unknown root or a deleted key go nowhere.
            current = nullptr;
            if (!root) continue;  // another root: its values are not ours
            if (remove)
                this->root(*root).remove(path);
            else
                current = &this->root(*root).make(path);
            continue;
        }
        if (line.front() == u'"' || line.front() == u'@') {
            // ANSI data conversion happens only for an ANSI file that declared REGEDIT4.
            auto v = valueLine(line, ansi && version4);
            if (!v) {
                ++skipped;
                continue;
            }
            if (!current) continue;
            const vb::String key = vb::upperCased(v->name);
            if (!v->value) {
                current->values.erase(key);
            } else {
                auto& slot = current->values[key];
                // A value set again keeps its first spelling and takes the new type and bytes.
                if (slot.name.empty()) slot.name = v->name;
                slot.value = std::move(*v->value);
            }
            continue;
        }
        ++skipped;
    }
    return skipped;
}

}  // namespace platform
