// env.h on Linux: the process environment, names matched ignoring case as on Windows; a rule
// both targets share goes in platform/env.cpp.
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>

#include "platform/env.h"
#include "platform/posix/env_exact.h"
#include "platform/paths.h"
#include "runtime/error.h"

extern char** environ;

namespace platform {

namespace {

// setenv/unsetenv are not safe against a concurrent getenv in glibc; our own calls at
// least do not race each other.
std::mutex& envMutex() {
    static std::mutex m;
    return m;
}

void checkName(vb::StringView name) {
    if (name.empty() || name.find(u'=') != vb::StringView::npos)
        vb::raise(vb::err::InvalidProcedureCall);
}

// The exact name of a set variable that equals `name` ignoring case, or "".
std::string findName(vb::StringView name) {
    const std::string exact = vb::toUtf8(name);
    if (::getenv(exact.c_str())) return exact;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        std::string candidate(entry.substr(0, eq));
        if (vb::equalsIgnoreCase(vb::fromUtf8(candidate), name)) return candidate;
    }
    return {};
}

vb::String loginName() {
    if (const char* u = ::getenv("USER"); u && *u) return vb::fromUtf8(u);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return vb::fromUtf8(pw->pw_name);
    return u"user";
}

vb::String computerName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !*host) return u"LOCALHOST";
    vb::String name = vb::fromUtf8(host);
    if (auto dot = name.find(u'.'); dot != vb::String::npos) name.resize(dot);
    return vb::upperCased(name);
}

// What a Windows machine defines for every process, for the names a Linux environment
// lacks. Paths are Windows paths on the mapped drives.
std::optional<vb::String> windowsDefault(vb::StringView name) {
    auto is = [&](const char16_t* n) { return vb::equalsIgnoreCase(name, n); };
    const vb::String profile = u"C:\\Users\\" + loginName();
    if (is(u"SystemDrive") || is(u"HOMEDRIVE")) return u"C:";
    if (is(u"SystemRoot") || is(u"windir")) return u"C:\\Windows";
    if (is(u"ComSpec")) return u"C:\\Windows\\system32\\cmd.exe";
    if (is(u"OS")) return u"Windows_NT";
    if (is(u"PROCESSOR_ARCHITECTURE")) return u"AMD64";
    if (is(u"USERNAME")) return loginName();
    if (is(u"COMPUTERNAME") || is(u"USERDOMAIN")) return computerName();
    if (is(u"USERPROFILE")) return profile;
    if (is(u"HOMEPATH")) return profile.substr(2);
    if (is(u"APPDATA")) return profile + u"\\AppData\\Roaming";
    if (is(u"LOCALAPPDATA")) return profile + u"\\AppData\\Local";
    if (is(u"TEMP") || is(u"TMP")) return profile + u"\\AppData\\Local\\Temp";
    if (is(u"ProgramFiles") || is(u"ProgramW6432")) return u"C:\\Program Files";
    if (is(u"ProgramFiles(x86)")) return u"C:\\Program Files (x86)";
    if (is(u"CommonProgramFiles")) return u"C:\\Program Files\\Common Files";
    if (is(u"ProgramData") || is(u"ALLUSERSPROFILE")) return u"C:\\ProgramData";
    if (is(u"PUBLIC")) return u"C:\\Users\\Public";
    return std::nullopt;
}

// The Windows variables that hold a path: a Linux value of one ("TEMP=/tmp") is given
// as the Windows name of that path ("Z:\tmp").
bool holdsPath(vb::StringView name) {
    for (const char16_t* n : {u"SystemRoot", u"windir", u"ComSpec", u"USERPROFILE", u"APPDATA",
                              u"LOCALAPPDATA", u"TEMP", u"TMP", u"ProgramFiles", u"ProgramW6432",
                              u"ProgramFiles(x86)", u"CommonProgramFiles", u"ProgramData",
                              u"ALLUSERSPROFILE", u"PUBLIC"})
        if (vb::equalsIgnoreCase(name, n)) return true;
    return false;
}

}  // namespace

std::optional<vb::String> getEnv(vb::StringView name) {
    if (name.empty() || name.find(u'=') != vb::StringView::npos) return std::nullopt;
    std::optional<vb::String> value;
    {
        std::lock_guard lock(envMutex());
        const std::string found = findName(name);
        if (!found.empty()) value = vb::fromUtf8(::getenv(found.c_str()));
    }
    if (!value) return windowsDefault(name);
    if (!value->empty() && value->front() == u'/' && holdsPath(name))
        return fromNative(std::filesystem::path(vb::toUtf8(*value)));
    return value;
}

void setEnv(vb::StringView name, vb::StringView value) {
    checkName(name);
    std::lock_guard lock(envMutex());
    // One variable per name ignoring case, as on Windows.
    const std::string found = findName(name);
    if (!found.empty()) ::unsetenv(found.c_str());
    if (::setenv(vb::toUtf8(name).c_str(), vb::toUtf8(value).c_str(), 1) != 0)
        vb::raise(vb::err::InvalidProcedureCall);
}

void unsetEnv(vb::StringView name) {
    checkName(name);
    std::lock_guard lock(envMutex());
    for (;;) {
        const std::string found = findName(name);
        if (found.empty()) break;
        ::unsetenv(found.c_str());
    }
}

vb::String expandEnv(vb::StringView text) {
    vb::String out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find(u'%', i);
        if (open == vb::StringView::npos) break;
        const size_t close = text.find(u'%', open + 1);
        if (close == vb::StringView::npos) break;
        out.append(text.substr(i, open - i));
        const vb::StringView name = text.substr(open + 1, close - open - 1);
        if (auto value = getEnv(name))
            out += *value;
        else
            out.append(text.substr(open, close - open + 1));  // "%NAME%" stays whole
        i = close + 1;
    }
    out.append(text.substr(i));
    return out;
}

namespace posix {

bool envIs(const char* name, std::string_view value) {
    std::lock_guard lock(envMutex());
    const char* v = ::getenv(name);
    return v && value == v;
}

}  // namespace posix

}  // namespace platform
