// The INI reading and editing of the Linux profile functions over arbitrary bytes: every
// section and key the file seems to hold is read, one key is written, and the result must
// read back as written while keeping every byte of the old file around the one change.
#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/codepage.h"
#include "platform/profile_text.h"

namespace {

// Names as a reader would try them: "[x]" lines and the text before "=".
void namesOf(std::string_view file, std::vector<vb::String>& sections, std::vector<vb::String>& keys) {
    size_t start = 0;
    while (start <= file.size() && sections.size() + keys.size() < 64) {
        size_t end = file.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = file.size();
        const std::string_view line = file.substr(start, end - start);
        const vb::String text = vb::codepage::decode(line, vb::codepage::kAnsiCodePage);
        if (!text.empty() && text.front() == u'[') {
            sections.push_back(text.substr(1, text.find(u']') - 1 < text.size() ? text.find(u']') - 1 : text.size()));
        } else if (const size_t eq = text.find(u'='); eq != vb::String::npos) {
            keys.push_back(text.substr(0, eq));
        }
        start = end + 1;
    }
}

// The bytes of `before` all survive in `after` around one contiguous change.
bool keptAroundOneChange(std::string_view before, std::string_view after, size_t changedLine) {
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return prefix + suffix + changedLine >= before.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    std::vector<vb::String> sections{u"", u"ftp操作"}, keys{u"host", u""};
    namesOf(file, sections, keys);
    for (const vb::String& s : sections)
        for (const vb::String& k : keys) (void)platform::profile::lookup(file, s, k);

    // A new key in a new or existing section: nothing of the old file is lost.
    const vb::String section = sections.size() > 2 ? sections[2] : vb::String(u"ftp操作");
    const std::optional<std::string> added = platform::profile::update(file, section, u"qmfuzzkey", u"v1");
    if (!added) std::abort();
    // Names compare ignoring case: a file that already has the key in any case gets that
    // line rewritten instead.
    std::string lower(file);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool fresh = lower.find("qmfuzzkey") == std::string::npos;
    if (fresh && !keptAroundOneChange(file, *added, 0)) std::abort();
    const std::optional<vb::String> read = platform::profile::lookup(*added, section, u"qmfuzzkey");
    // A section name the file's own text cannot carry (a "]" or line break in it) may not
    // read back; any other must.
    const bool plain = section.find_first_of(u"]\r\n\0", 0, 4) == vb::String::npos;
    if (plain && (!read || *read != u"v1")) std::abort();

    // Writing it again changes only its own line.
    if (const std::optional<std::string> again = platform::profile::update(*added, section, u"qmfuzzkey", u"v22")) {
        if (!keptAroundOneChange(*added, *again, 16)) std::abort();
        if (plain && platform::profile::lookup(*again, section, u"qmfuzzkey") != vb::String(u"v22")) std::abort();
    }
    return 0;
}
