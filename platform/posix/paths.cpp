#include <system_error>
#include <vector>

#include "platform/env.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path native(vb::StringView s) { return fs::path(vb::toUtf8(s)); }

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
char16_t lowerLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
char16_t upperLetter(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

std::vector<vb::String> splitComponents(vb::StringView s) {
    std::vector<vb::String> parts;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find(u'\\', i);
        if (j == vb::StringView::npos) j = s.size();
        if (j > i) parts.emplace_back(s.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// Windows drops trailing dots and blanks from a name ("a." is "a"), except "." and "..".
void trimName(vb::String& name) {
    if (name == u"." || name == u"..") return;
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
}

// Appends the components to `base`, resolving "." and ".." by text (as Windows does, never
// above `base`) and matching existing names ignoring case.
fs::path resolveUnder(fs::path base, const std::vector<vb::String>& parts) {
    std::vector<vb::String> kept;
    for (vb::String part : parts) {
        trimName(part);
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(part));
    }
    fs::path out = std::move(base);
    bool lookUp = true;  // false once a folder is missing: nothing below it can exist
    for (const auto& part : kept) {
        fs::path exact = native(part);
        if (lookUp) {
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(out / exact, ec))) {
                bool found = false;
                for (fs::directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec)) {
                    const fs::path name = it->path().filename();
                    if (vb::equalsIgnoreCase(vb::fromUtf8(name.string()), part)) {
                        exact = name;
                        found = true;
                        break;
                    }
                }
                lookUp = found;
            }
        }
        out /= exact;
    }
    return out;
}

char16_t currentDrive() {
    std::error_code ec;
    const vb::String cwd = fromNative(fs::current_path(ec));
    if (!ec && cwd.size() >= 2 && cwd[1] == u':' && isLetter(cwd[0]) && upperLetter(cwd[0]) != u'Z')
        return upperLetter(cwd[0]);
    return u'C';
}

fs::path driveFolder(char16_t letter) {
    letter = lowerLetter(letter);
    if (letter == u'z') return fs::path("/");
    return drivesRoot() / std::string(1, char(letter));
}

}  // namespace

fs::path drivesRoot() {
    fs::path root;
    if (auto v = getEnv(u"QMHELPER_DRIVES"); v && !v->empty())
        root = native(*v);
    else if (auto x = getEnv(u"XDG_DATA_HOME"); x && !x->empty() && x->front() == u'/')
        root = native(*x) / "qmhelper" / "drives";
    else if (auto h = getEnv(u"HOME"); h && !h->empty())
        root = native(*h) / ".local" / "share" / "qmhelper" / "drives";
    else
        root = fs::path("/tmp/qmhelper/drives");
    std::error_code ec;
    fs::path abs = fs::absolute(root, ec);
    return (ec ? root : abs).lexically_normal();
}

fs::path toNative(vb::StringView path) {
    if (path.empty()) return {};
    vb::String s(path);
    for (auto& c : s)
        if (c == u'/') c = u'\\';
    vb::StringView v = s;

    // Long-path and device prefixes name the same files.
    if (v.starts_with(u"\\\\?\\UNC\\") || v.starts_with(u"\\\\.\\UNC\\")) {
        s = u"\\\\" + vb::String(v.substr(8));
        v = s;
    } else if (v.starts_with(u"\\\\?\\") || v.starts_with(u"\\\\.\\")) {
        s = vb::String(v.substr(4));
        v = s;
    }

    if (v.starts_with(u"\\\\")) return resolveUnder(drivesRoot() / "unc", splitComponents(v.substr(2)));
    if (v.size() >= 2 && v[1] == u':' && isLetter(v[0]))
        // "C:a" (relative to C:'s current folder) has no meaning here: it is read as "C:\a".
        return resolveUnder(driveFolder(v[0]), splitComponents(v.substr(2)));
    if (v.front() == u'\\') return resolveUnder(driveFolder(currentDrive()), splitComponents(v));

    // Relative: kept relative, separators turned round.
    vb::String rel(v);
    for (auto& c : rel)
        if (c == u'\\') c = u'/';
    return native(rel);
}

vb::String fromNative(const fs::path& p) {
    if (p.empty()) return {};
    auto windowsText = [](const fs::path& rel) {
        vb::String out;
        for (const auto& part : rel) {
            const std::string name = part.string();
            if (name.empty() || name == "/") continue;
            if (!out.empty()) out += u'\\';
            out += vb::fromUtf8(name);
        }
        return out;
    };
    if (p.is_relative()) return windowsText(p);

    const fs::path normal = p.lexically_normal();
    const fs::path rel = normal.lexically_relative(drivesRoot());
    if (!rel.empty() && *rel.begin() != ".." && *rel.begin() != ".") {
        auto it = rel.begin();
        const std::string first = it->string();
        fs::path rest;
        for (++it; it != rel.end(); ++it) rest /= *it;
        if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'y')
            return vb::String(1, char16_t(first[0] - 32)) + u":\\" + windowsText(rest);
        if (first == "unc") return u"\\\\" + windowsText(rest);
    }
    return u"Z:\\" + windowsText(normal);
}

std::vector<char16_t> existingDrives() {
    std::vector<char16_t> drives;
    const fs::path root = drivesRoot();
    for (char c = 'a'; c <= 'y'; ++c) {
        std::error_code ec;
        if (fs::is_directory(root / std::string(1, c), ec)) drives.push_back(char16_t(c - 32));
    }
    return drives;
}

bool driveExists(char16_t letter) {
    if (!isLetter(letter)) return false;
    if (upperLetter(letter) == u'Z') return true;
    std::error_code ec;
    return fs::is_directory(driveFolder(letter), ec);
}

}  // namespace platform
