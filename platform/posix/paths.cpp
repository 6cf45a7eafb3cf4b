// paths.h on Linux: each drive letter a folder under the drives root, names matched ignoring
// case folder by folder; the code above keeps Windows path text.
#include <dirent.h>
#include <sys/stat.h>

#include <system_error>
#include <vector>

#include "platform/env.h"
#include "platform/paths.h"
#include "platform/posix/env_exact.h"
#include "platform/posix/native_path.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path native(vb::StringView s) { return fs::path(vb::toUtf8(s)); }

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
char16_t lowerLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
char16_t upperLetter(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// The drives root, worked out from the environment. Every path goes through it, so it is
// kept per thread and worked out again only when the variables it came from change (tests
// point it elsewhere with setEnv); a relative value depends on the current folder as well,
// and is never kept.
struct Root {
    vb::String key;          // which variable and its value
    std::string drivesUtf8;  // QMHELPER_DRIVES as set, when the root came from it
    fs::path path;           // what drivesRoot gives
    std::string text;        // the same without a final "/" ("" for "/"), for joining names to
};

const Root& currentRoot() {
    thread_local Root root;
    thread_local bool kept = false;
    // The usual case, tests' too: one comparison with the variable as set.
    if (kept && !root.drivesUtf8.empty() && posix::envIs("QMHELPER_DRIVES", root.drivesUtf8)) return root;

    vb::String key;
    if (auto v = getEnv(u"QMHELPER_DRIVES"); v && !v->empty())
        key = u"D" + *v;
    else if (auto x = getEnv(u"XDG_DATA_HOME"); x && !x->empty() && x->front() == u'/')
        key = u"X" + *x;
    else if (auto h = getEnv(u"HOME"); h && !h->empty())
        key = u"H" + *h;
    else
        key = u"T";
    if (kept && key == root.key) return root;

    const vb::StringView value = vb::StringView(key).substr(1);
    fs::path raw;
    switch (key[0]) {
        case u'D': raw = native(value); break;
        case u'X': raw = native(value) / "qmhelper" / "drives"; break;
        case u'H': raw = native(value) / ".local" / "share" / "qmhelper" / "drives"; break;
        default: raw = fs::path("/tmp/qmhelper/drives");
    }
    std::error_code ec;
    const fs::path abs = fs::absolute(raw, ec);
    root.path = (ec ? raw : abs).lexically_normal();
    root.text = root.path.string();
    while (!root.text.empty() && root.text.back() == '/') root.text.pop_back();
    root.drivesUtf8 = key[0] == u'D' ? vb::toUtf8(value) : std::string();
    kept = key[0] == u'T' || value.starts_with(u'/');
    root.key = std::move(key);
    return root;
}

// vb::toUtf8 appended to `out`, without a temporary for the usual ASCII names.
void appendUtf8(std::string& out, vb::StringView s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0x80) {
            out += vb::toUtf8(s.substr(i));
            return;
        }
        out += char(s[i]);
    }
}

// Windows drops trailing dots and blanks from a name ("a." is "a"), except "." and "..".
vb::StringView trimName(vb::StringView name) {
    if (name == u"." || name == u"..") return name;
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.remove_suffix(1);
    return name;
}

// The "\"-separated names of `rest`, with "." and ".." resolved by text, as Windows does,
// never above the start.
std::vector<vb::StringView> keptNames(vb::StringView rest) {
    std::vector<vb::StringView> kept;
    size_t i = 0;
    while (i <= rest.size()) {
        size_t j = rest.find(u'\\', i);
        if (j == vb::StringView::npos) j = rest.size();
        const vb::StringView part = trimName(rest.substr(i, j - i));
        i = j + 1;
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    return kept;
}

// The name in `folder` that equals `name` ignoring case (the first one listed); empty
// when there is none.
std::string nameIgnoringCase(const std::string& folder, vb::StringView name) {
    std::string found;
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return found;
    while (const dirent* d = ::readdir(dir)) {
        const char* n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        if (vb::equalsIgnoreCase(vb::fromUtf8(n), name)) {
            found = n;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Appends the names of `rest` to `path` (a folder's text without a final "/"), matching
// existing names ignoring case. The path as spelled is tried first: when it exists, every
// folder on the way exists with the name as spelled, which the walk would have taken too.
void resolveUnder(std::string path, vb::StringView rest, posix::NativePath& out) {
    const std::vector<vb::StringView> names = keptNames(rest);
    const size_t baseLength = path.size();
    for (vb::StringView n : names) {
        path += '/';
        appendUtf8(path, n);
    }
    if (path.empty()) path.push_back('/');
    if (::stat(path.c_str(), &out.st) == 0) {
        out.path = std::move(path);
        out.statted = true;
        return;
    }
    path.resize(baseLength);
    bool lookUp = true;  // false once a folder is missing: nothing below it can exist
    for (vb::StringView n : names) {
        const size_t start = path.size();
        path += '/';
        appendUtf8(path, n);
        if (!lookUp) continue;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) continue;
        path.resize(start);
        std::string other = nameIgnoringCase(path, n);
        lookUp = !other.empty();
        path += '/';
        if (lookUp)
            path += other;
        else
            appendUtf8(path, n);
    }
    out.path = path.empty() ? "/" : std::move(path);
}

char16_t currentDrive() {
    std::error_code ec;
    const vb::String cwd = fromNative(fs::current_path(ec));
    if (!ec && cwd.size() >= 2 && cwd[1] == u':' && isLetter(cwd[0]) && upperLetter(cwd[0]) != u'Z')
        return upperLetter(cwd[0]);
    return u'C';
}

// A drive's folder as text without a final "/" (Z: is "", the Linux root), with room for
// `more` bytes after it.
std::string driveText(char16_t letter, size_t more = 0) {
    letter = lowerLetter(letter);
    std::string text;
    if (letter == u'z') return text;
    const std::string& root = currentRoot().text;
    text.reserve(root.size() + 2 + more);
    text += root;
    text += '/';
    text += char(letter);
    return text;
}

fs::path driveFolder(char16_t letter) {
    const std::string text = driveText(letter);
    return fs::path(text.empty() ? "/" : text);
}

}  // namespace

namespace posix {

NativePath resolveNative(vb::StringView path) {
    NativePath out;
    vb::String turned;
    vb::StringView v = path;
    if (v.find(u'/') != vb::StringView::npos) {
        turned = vb::String(path);
        for (auto& c : turned)
            if (c == u'/') c = u'\\';
        v = turned;
    }
    // Long-path and device prefixes name the same files.
    bool unc = false;
    if (v.starts_with(u"\\\\?\\UNC\\") || v.starts_with(u"\\\\.\\UNC\\")) {
        unc = true;
        v.remove_prefix(8);
    } else {
        if (v.starts_with(u"\\\\?\\") || v.starts_with(u"\\\\.\\")) v.remove_prefix(4);
        if (v.starts_with(u"\\\\")) {
            unc = true;
            v.remove_prefix(2);
        }
    }
    // Room for the names in UTF-8 after the drive's folder.
    const size_t more = 3 * v.size();
    if (unc) {
        std::string base = currentRoot().text;
        base.reserve(base.size() + 4 + more);
        base += "/unc";
        resolveUnder(std::move(base), v, out);
    } else if (v.size() >= 2 && v[1] == u':' && isLetter(v[0])) {
        // "C:a" (relative to C:'s current folder) has no meaning here: it is read as "C:\a".
        resolveUnder(driveText(v[0], more), v.substr(2), out);
    } else if (!v.empty() && v.front() == u'\\') {
        resolveUnder(driveText(currentDrive(), more), v, out);
    } else {
        // Relative: kept relative, separators turned round.
        vb::String rel(v);
        for (auto& c : rel)
            if (c == u'\\') c = u'/';
        out.path = vb::toUtf8(rel);
    }
    return out;
}

std::string nativeProgram(vb::StringView program) {
    if (program.find_first_of(u"\\:/") == vb::StringView::npos) return vb::toUtf8(program);
    return resolveNative(program).path;
}

}  // namespace posix

fs::path drivesRoot() { return currentRoot().path; }

fs::path toNative(vb::StringView path) { return fs::path(posix::resolveNative(path).path); }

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
