// The split of a whole command text into a program and its arguments, over arbitrary text:
// Windows' argument rules must read back what quoting wrote, and the split must keep to
// them whatever quotes, backslashes or blanks the text holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/files/launch.h"
#include "platform/launcher.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 40000) return 0;
    const vb::String text = vb::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

    const auto items = platform::splitArguments(text);
    vb::String rejoined;
    for (const auto& a : items) {
        require(platform::splitArguments(platform::quoteArgument(a)) == std::vector<vb::String>{a});
        if (!rejoined.empty()) rejoined += u' ';
        rejoined += platform::quoteArgument(a);
    }
    require(platform::splitArguments(rejoined) == items);

    const platform::LaunchRequest r = qm::splitCommandText(text);
    if (items.empty()) require(r.program.empty() || r.program == text);
    if (!text.empty() && text.front() == u'"') {
        require(!items.empty() && r.program == items.front());
        require(r.arguments.size() + 1 == items.size());
    }
    return 0;
}
