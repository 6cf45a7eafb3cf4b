/*
 * Sends each launch through a launcher installed for the whole process, or the system's when none
 * is installed, and converts between argument lists and Windows command-line text. splitArguments
 * reads a line by the backslash and quote rules. quoteArgument writes one argument so that
 * splitArguments reads it back whole. joinArguments appends quoted arguments to a line.
 */
#include "platform/launcher.h"

#include <atomic>

namespace platform {

namespace {
// Null stands for the system launcher. The release store and acquire load let any thread that sees
// the pointer also see the launcher fully built.
std::atomic<Launcher*> installed{nullptr};
}

LaunchResult launch(const LaunchRequest& request) {
    Launcher* l = installed.load(std::memory_order_acquire);
    return (l ? *l : systemLauncher()).launch(request);
}

void setLauncher(Launcher* launcher) { installed.store(launcher, std::memory_order_release); }

std::vector<vb::String> splitArguments(vb::StringView s) {
    std::vector<vb::String> out;
    size_t i = 0;
    const size_t n = s.size();
    for (;;) {
        while (i < n && (s[i] == u' ' || s[i] == u'\t')) ++i;
        // Blanks at the end stop here without adding an argument, so an empty or all-blank line
        // gives none.
        if (i >= n) break;
        vb::String arg;
        bool quoted = false;
        while (i < n) {
            const char16_t c = s[i];
            if (!quoted && (c == u' ' || c == u'\t')) break;
            // A run of backslashes counts only before a quote. For example, 3 before a quote give
            // one backslash and a literal quote. Before anything else, every backslash is kept.
            if (c == u'\\') {
                size_t k = 0;
                while (i < n && s[i] == u'\\') ++k, ++i;
                if (i < n && s[i] == u'"') {
                    arg.append(k / 2, u'\\');
                    if (k % 2) {
                        arg += u'"';
                        ++i;
                    }
                } else {
                    arg.append(k, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                // Inside a quoted part, a doubled quote is one literal quote and the part stays
                // open.
                if (quoted && i + 1 < n && s[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        out.push_back(std::move(arg));
    }
    return out;
}

vb::String quoteArgument(vb::StringView a) {
    // Only non-empty text free of blanks, tabs and quotes goes out bare; an empty argument needs
    // its two quotes to be read back at all.
    if (!a.empty() && a.find_first_of(u" \t\"") == vb::StringView::npos) return vb::String(a);
    vb::String out = u"\"";
    size_t slashes = 0;
    for (char16_t c : a) {
        if (c == u'\\') {
            ++slashes;
            continue;
        }
        if (c == u'"') {
            // Backslashes are doubled only before a quote. Before an embedded quote one more is
            // added so the quote is literal, and a trailing run is doubled so the closing quote
            // stays special.
            out.append(slashes * 2 + 1, u'\\');
        } else {
            out.append(slashes, u'\\');
        }
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, u'\\');
    out += u'"';
    return out;
}

vb::String joinArguments(vb::String line, const std::vector<vb::String>& arguments) {
    for (const auto& a : arguments) {
        if (!line.empty()) line += u' ';
        line += quoteArgument(a);
    }
    return line;
}

}  // namespace platform
