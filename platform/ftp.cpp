/*
 * Parses FTP directory listings, matches names against wildcard patterns, picks the FTP service in
 * use, and provides RecordingFtp, an in-memory server for tests. A reply is split into lines, and
 * each line is tried first as a Unix "ls -l" line and then as a DOS-style line; names are decoded
 * from GBK. The installed service pointer is null by default, and ftp() then falls back to
 * systemFtp(). RecordingFtp keeps its folders and files as normalised absolute paths that begin
 * with '/', and records each call as command text in `calls`. It hands out connection and search
 * handles from one shared counter, which lets close tell the two kinds apart.
 */
#include "platform/ftp.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/files.h"
#include "runtime/codepage.h"

namespace platform {

namespace {
// Null until setFtp installs a test service; ftp() falls back to systemFtp() while it is null.
std::atomic<Ftp*> installed{nullptr};

// Takes at most `count` fields separated by runs of blanks or tabs. It sets `restAt` just past the
// last field taken, or to the line's end when fewer were found, so a caller can take what follows
// as a name with its inner blanks kept. Example: "a  b c" with count 2 gives {"a","b"} and restAt
// 4.
std::vector<std::string_view> fields(std::string_view line, size_t count, size_t& restAt) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (out.size() < count) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    restAt = i;
    return out;
}

// An empty string does not count as digits, so an empty field never passes as a day, year or size.
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<uint64_t> number(std::string_view s) {
    // More than 20 digits cannot fit 64 bits. Within 20 digits, the check before each step rejects
    // a value that would pass UINT64_MAX, such as "18446744073709551616".
    if (!allDigits(s) || s.size() > 20) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        const uint64_t d = uint64_t(c - '0');
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

bool isMonth(std::string_view s) {
    static constexpr std::string_view months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() != 3) return false;
    std::string low(s);
    // OR-ing 0x20 lower-cases ASCII letters, so "JAN" and "Jan" both match; a non-letter may
    // change to another character, but it then matches no month.
    for (char& c : low) c = char(c | 0x20);
    return std::find(std::begin(months), std::end(months), low) != std::end(months);
}

// "12:30" or "2024".
bool isTimeOrYear(std::string_view s) {
    // Any four digits count as a year. Otherwise the field needs one or two digits, a colon and
    // exactly two digits, so "9:05" passes while "123:45" and "12:5" do not.
    if (s.size() == 4) return allDigits(s);
    const size_t colon = s.find(':');
    return colon != std::string_view::npos && colon >= 1 && colon <= 2 && allDigits(s.substr(0, colon)) &&
           s.size() - colon - 1 == 2 && allDigits(s.substr(colon + 1));
}

std::optional<FtpEntry> finish(std::string_view rawName, bool folder, uint64_t size) {
    // The name is cut at an embedded NUL. An empty name, ".", or ".." yields no entry, so a
    // listing never offers the folder itself or its parent.
    const size_t nul = rawName.find('\0');
    if (nul != std::string_view::npos) rawName = rawName.substr(0, nul);
    if (rawName.empty() || rawName == "." || rawName == "..") return std::nullopt;
    return FtpEntry{vb::codepage::decode(rawName, vb::codepage::kCodePageGbk), folder, size};
}

// "-rw-r--r--   1 owner group  1536 Jan 01 00:00 a b.txt" (owner or group may be missing).
std::optional<FtpEntry> unixLine(std::string_view line) {
    // Ten characters is the length of the permission string, so a shorter line cannot be a Unix
    // line. The first character must be one of the ls type letters.
    if (line.size() < 10) return std::nullopt;
    const char kind = line[0];
    if (std::string_view("-dlbcps").find(kind) == std::string_view::npos) return std::nullopt;
    size_t rest = 0;
    // Nine fields reach the time field even when both owner and group are present. The name is not
    // taken from these fields; it is read from the line after the time.
    const auto f = fields(line, 9, rest);
    // The month is the first field after the permissions that names one and is followed by
    // a day and a time or year; the size stands before it.
    for (size_t m = 2; m + 2 < f.size(); ++m) {
        // m starts at 2 so that the permissions and at least one field stand before f[m - 1], the
        // size. Example: with "-rw-r--r-- 1 owner 1536 Jan 01 2024 x", the group is missing, the
        // month is found at m = 4, and the size is f[3] = 1536.
        if (!isMonth(f[m]) || !allDigits(f[m + 1]) || f[m + 1].size() > 2 || !isTimeOrYear(f[m + 2])) continue;
        // A non-numeric field before the first month that fits rejects the whole line; no later
        // month is tried.
        const auto size = number(f[m - 1]);
        if (!size) return std::nullopt;
        // The name: what follows the time field after one blank (names may begin with blanks).
        const size_t timeEnd = size_t(f[m + 2].data() - line.data()) + f[m + 2].size();
        std::string_view name = timeEnd < line.size() ? line.substr(timeEnd + 1) : std::string_view{};
        // For links, the target after the first " -> " is dropped from the name.
        if (kind == 'l') {
            const size_t arrow = name.find(" -> ");
            if (arrow != std::string_view::npos) name = name.substr(0, arrow);
        }
        // Folders report size 0 whatever the listing shows. Every other kind, links included,
        // becomes a file with the listed size.
        return finish(name, kind == 'd', kind == 'd' ? 0 : *size);
    }
    return std::nullopt;
}

// "01-15-24  10:30AM       <DIR>          sub" or "…  1536 a.txt".
std::optional<FtpEntry> dosLine(std::string_view line) {
    size_t rest = 0;
    // The three fields are the date, the time, and either "<DIR>" or a size; `rest` then points
    // past the third field, where the name begins after blanks.
    const auto f = fields(line, 3, rest);
    if (f.size() < 3) return std::nullopt;
    const auto& date = f[0];
    // The date needs at least eight characters, two leading digits and a '-' or '/' third, as in
    // "01-15-24". The time only needs a colon, so "10:30AM" passes.
    if (date.size() < 8 || !(date[2] == '-' || date[2] == '/') || !allDigits(date.substr(0, 2))) return std::nullopt;
    const auto& time = f[1];
    if (time.find(':') == std::string_view::npos) return std::nullopt;
    while (rest < line.size() && (line[rest] == ' ' || line[rest] == '\t')) ++rest;
    const std::string_view name = line.substr(rest);
    // A name made only of blanks ends up empty here, and finish drops it.
    if (f[2] == "<DIR>") return finish(name, true, 0);
    const auto size = number(f[2]);
    if (!size) return std::nullopt;
    return finish(name, false, *size);
}

// Matches from positions p and n, comparing characters through lowerChar so case is ignored; '*'
// takes any run and '?' any one unit. On a mismatch after a '*', the star swallows one more unit
// of the name and matching resumes after it. Example: "a*c" against "abbc" matches 'a', notes the
// star, fails 'b' against 'c' twice while n moves to 3, then matches 'c'.
bool matchFrom(vb::StringView name, size_t n, vb::StringView pattern, size_t p) {
    // Iterative wildcard match with one backtrack point.
    size_t starP = vb::StringView::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || vb::lowerChar(pattern[p]) == vb::lowerChar(name[n]))) {
            ++p;
            ++n;
        } else if (starP != vb::StringView::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // Once the name is used up, the match holds only if nothing but the stars skipped just above
    // is left of the pattern.
    return p == pattern.size();
}

}  // namespace

Ftp& ftp() {
    // This acquire load pairs with the release store in setFtp, so a service installed on another
    // thread is seen whole.
    Ftp* f = installed.load(std::memory_order_acquire);
    return f ? *f : systemFtp();
}

void setFtp(Ftp* service) { installed.store(service, std::memory_order_release); }

std::optional<FtpEntry> parseListLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty()) return std::nullopt;
    if (auto e = unixLine(line)) return e;
    return dosLine(line);
}

std::vector<FtpEntry> parseListing(std::string_view reply) {
    std::vector<FtpEntry> out;
    size_t at = 0;
    while (at < reply.size()) {
        // Lines are split at LF only, and a last line without an LF is still parsed. Lines that
        // parse as neither form, such as a "total 12" header, are skipped.
        size_t end = reply.find('\n', at);
        if (end == std::string_view::npos) end = reply.size();
        if (auto e = parseListLine(reply.substr(at, end - at))) out.push_back(std::move(*e));
        // On the last line, end + 1 passes reply.size(), which ends the loop.
        at = end + 1;
    }
    return out;
}

bool ftpNameMatches(vb::StringView name, vb::StringView pattern) {
    // An empty pattern or "*.*" matches everything, including names without a dot, which plain
    // matching of "*.*" would refuse.
    if (pattern.empty() || pattern == u"*.*") return true;
    return matchFrom(name, 0, pattern, 0);
}

bool isSafeFtpArgument(vb::StringView name) {
    // The length 3 keeps the NUL in the character set, because the literal alone would stop at it.
    // A name containing CR, LF or NUL is refused.
    return name.find_first_of(vb::StringView(u"\r\n\0", 3)) == vb::StringView::npos;
}

vb::String ftpErrorTextOfOurOwn(uint32_t code) {
    // Only the listed codes have text; any other code gives an empty string.
    switch (code) {
    case kFtpFileNotFound: return u"The system cannot find the file specified.";
    case kFtpAccessDenied: return u"Access is denied.";
    case kFtpInvalidHandle: return u"The handle is invalid.";
    case kFtpNoMoreFiles: return u"There are no more files.";
    case kFtpInvalidParameter: return u"The parameter is incorrect.";
    case kFtpTimeout: return u"The operation timed out";
    case kFtpExtendedError: return u"An extended error was returned from the server. This is typically a string or buffer containing a verbose error message. Call InternetGetLastResponseInfo to retrieve the error text.";
    case kFtpNameNotResolved: return u"The server name or address could not be resolved";
    case kFtpLoginFailure: return u"The request to connect and log on to an FTP server could not be completed because the supplied password is incorrect.";
    case kFtpCannotConnect: return u"A connection with the server could not be established";
    case kFtpConnectionAborted: return u"The connection with the server was terminated abnormally";
    default: return {};
    }
}


// ---- RecordingFtp -------------------------------------------------------------------------

namespace {

// Splits at either kind of slash, drops empty and "." parts, and lets ".." remove the previous
// part without ever rising above the root; case is kept. Example: "a\b/../c/" gives "/a/c", and
// ".." gives "/".
vb::String normalise(vb::StringView path) {
    std::vector<vb::String> parts;
    vb::String cur;
    auto flush = [&] {
        if (cur == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!cur.empty() && cur != u".") {
            parts.push_back(cur);
        }
        cur.clear();
    };
    for (char16_t c : path) {
        if (c == u'/' || c == u'\\')
            flush();
        else
            cur += c;
    }
    flush();
    vb::String out;
    for (const auto& p : parts) out += u"/" + p;
    return out.empty() ? vb::String(u"/") : out;
}

// Expects a normalised path: "/a/b" gives "/a", while both "/a" and "/" give "/".
vb::String parentOf(vb::StringView path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == 0 || slash == vb::StringView::npos ? vb::String(u"/") : vb::String(path.substr(0, slash));
}

// "/a/b" gives "b"; "/" gives an empty leaf.
vb::String leafOf(vb::StringView path) {
    const size_t slash = path.find_last_of(u'/');
    return vb::String(slash == vb::StringView::npos ? path : path.substr(slash + 1));
}

// A failure the server reports in its reply text comes back as kFtpExtendedError carrying that
// text.
FtpStatus extended(vb::StringView reply) { return {kFtpExtendedError, vb::String(reply)}; }

}  // namespace

vb::String RecordingFtp::absolute(FtpHandle connection, vb::StringView name) const {
    const auto it = connections_.find(connection);
    // An absolute name is normalised alone. A relative name is appended to the connection's
    // current folder, or to "/" when the handle is unknown.
    if (!name.empty() && (name[0] == u'/' || name[0] == u'\\')) return normalise(name);
    return normalise((it == connections_.end() ? vb::String(u"/") : it->second) + u"/" + vb::String(name));
}

bool RecordingFtp::hasFolder(vb::StringView path) const {
    // Paths are compared exactly, so case matters here, unlike in listing patterns.
    return std::find(folders.begin(), folders.end(), path) != folders.end();
}

void RecordingFtp::addFolder(vb::StringView path) {
    const vb::String p = normalise(path);
    // Every missing ancestor is added first by recursing up to "/", so adding "/a/b" also records
    // "/a" and "/".
    if (p != u"/") addFolder(parentOf(p));
    if (!hasFolder(p)) folders.push_back(p);
}

void RecordingFtp::addFile(vb::StringView path, std::string content) {
    const vb::String p = normalise(path);
    // Creates any missing parent folders. A file already at the same path gets the new content
    // instead of a second entry.
    addFolder(parentOf(p));
    for (auto& f : files)
        if (f.first == p) {
            f.second = std::move(content);
            return;
        }
    files.emplace_back(p, std::move(content));
}

FtpStatus RecordingFtp::connect(const FtpConnectRequest& request, FtpHandle& connection) {
    calls.push_back(u"connect " + request.user + u"@" + request.server + u":" +
                    vb::fromUtf8(std::to_string(request.port)) + (request.passive ? u" passive" : u""));
    // The handle is zeroed before any failure can return. `refuse` makes every connect fail, and a
    // non-empty `login` must equal the user. Each connection starts at "/".
    connection = 0;
    if (refuse) return {kFtpCannotConnect, {}};
    if (!login.empty() && request.user != login) return {kFtpLoginFailure, {}};
    connection = next_++;
    connections_[connection] = u"/";
    return {};
}

FtpStatus RecordingFtp::close(FtpHandle handle) {
    calls.push_back(u"close " + vb::fromUtf8(std::to_string(handle)));
    // Closing a connection also drops the searches opened on it, while a search handle closes
    // alone. Any other handle is invalid, and the call is recorded either way.
    if (connections_.erase(handle)) {
        std::erase_if(searches_, [&](const auto& s) { return s.second.owner == handle; });
        return {};
    }
    if (searches_.erase(handle)) return {};
    return {kFtpInvalidHandle, {}};
}

FtpStatus RecordingFtp::setDirectory(FtpHandle connection, vb::StringView folder) {
    calls.push_back(u"cwd " + vb::String(folder));
    auto it = connections_.find(connection);
    if (it == connections_.end()) return {kFtpInvalidHandle, {}};
    // Only an existing folder becomes current; on failure the current folder stays as it was.
    const vb::String p = absolute(connection, folder);
    if (!hasFolder(p)) return extended(u"550 No such file or directory.");
    it->second = p;
    return {};
}

FtpStatus RecordingFtp::getDirectory(FtpHandle connection, vb::String& folder) {
    calls.push_back(u"pwd");
    auto it = connections_.find(connection);
    if (it == connections_.end()) return {kFtpInvalidHandle, {}};
    folder = it->second;
    return {};
}

FtpStatus RecordingFtp::findFirst(FtpHandle connection, vb::StringView pattern, FtpHandle& search, FtpEntry& entry) {
    calls.push_back(u"list " + vb::String(pattern));
    search = 0;
    if (!connections_.count(connection)) return {kFtpInvalidHandle, {}};
    // The pattern's last slash splits it into a folder, resolved like other names, and a leaf
    // pattern; without a slash, the current folder is searched.
    const size_t slash = pattern.find_last_of(u"/\\");
    const vb::String folder = absolute(connection, slash == vb::StringView::npos ? u"" : pattern.substr(0, slash + 1));
    const vb::StringView leaf = slash == vb::StringView::npos ? pattern : pattern.substr(slash + 1);
    std::vector<FtpEntry> found;
    // Folders come before files, each in the order added. The root is skipped because
    // parentOf("/") is "/", and it would otherwise list itself.
    for (const auto& f : folders)
        if (f != u"/" && parentOf(f) == folder && ftpNameMatches(leafOf(f), leaf))
            found.push_back({leafOf(f), true, 0});
    for (const auto& f : files)
        if (parentOf(f.first) == folder && ftpNameMatches(leafOf(f.first), leaf))
            found.push_back({leafOf(f.first), false, f.second.size()});
    // When nothing matches, the result is kFtpNoMoreFiles and no search handle is made. Otherwise
    // the first entry is returned here and the search resumes at index 1.
    if (found.empty()) return {kFtpNoMoreFiles, {}};
    entry = found.front();
    search = next_++;
    searches_[search] = {std::move(found), 1, connection};
    return {};
}

FtpStatus RecordingFtp::findNext(FtpHandle search, FtpEntry& entry) {
    // findNext leaves no trace in `calls`.
    auto it = searches_.find(search);
    if (it == searches_.end()) return {kFtpInvalidHandle, {}};
    // Past the last entry the result is kFtpNoMoreFiles, and the search stays open until it is
    // closed.
    if (it->second.next >= it->second.rest.size()) return {kFtpNoMoreFiles, {}};
    entry = it->second.rest[it->second.next++];
    return {};
}

FtpStatus RecordingFtp::createDirectory(FtpHandle connection, vb::StringView folder) {
    calls.push_back(u"mkd " + vb::String(folder));
    if (!connections_.count(connection)) return {kFtpInvalidHandle, {}};
    const vb::String p = absolute(connection, folder);
    // Refused when the folder already exists or its parent does not; folders are made one level at
    // a time, unlike with addFolder.
    if (hasFolder(p) || !hasFolder(parentOf(p))) return extended(u"550 Cannot create.");
    folders.push_back(p);
    return {};
}

FtpStatus RecordingFtp::removeDirectory(FtpHandle connection, vb::StringView folder) {
    calls.push_back(u"rmd " + vb::String(folder));
    if (!connections_.count(connection)) return {kFtpInvalidHandle, {}};
    const vb::String p = absolute(connection, folder);
    // A folder is busy when any file or other folder has it as parent. The root and a missing
    // folder are refused as well.
    const bool busy = std::any_of(files.begin(), files.end(), [&](const auto& f) { return parentOf(f.first) == p; }) ||
                      std::any_of(folders.begin(), folders.end(), [&](const auto& f) { return f != p && parentOf(f) == p && f != u"/"; });
    if (p == u"/" || !hasFolder(p) || busy) return extended(u"550 Cannot remove.");
    std::erase(folders, p);
    return {};
}

FtpStatus RecordingFtp::deleteFile(FtpHandle connection, vb::StringView name) {
    calls.push_back(u"dele " + vb::String(name));
    if (!connections_.count(connection)) return {kFtpInvalidHandle, {}};
    const vb::String p = absolute(connection, name);
    const auto before = files.size();
    // Every file at that path is removed. Only files are matched, never folders.
    std::erase_if(files, [&](const auto& f) { return f.first == p; });
    return files.size() < before ? FtpStatus{} : extended(u"550 No such file or directory.");
}

FtpStatus RecordingFtp::rename(FtpHandle connection, vb::StringView from, vb::StringView to) {
    calls.push_back(u"rename " + vb::String(from) + u" " + vb::String(to));
    if (!connections_.count(connection)) return {kFtpInvalidHandle, {}};
    const vb::String a = absolute(connection, from), b = absolute(connection, to);
    // Files are searched before folders. Only the entry whose path equals `from` is changed; paths
    // below a renamed folder are left as they are.
    for (auto& f : files)
        if (f.first == a) {
            f.first = b;
            return {};
        }
    for (auto& f : folders)
        if (f == a && a != u"/") {
            f = b;
            return {};
        }
    return extended(u"550 No such file or directory.");
}

FtpStatus RecordingFtp::getFile(FtpHandle connection, vb::StringView remote, vb::StringView localPath) {
    calls.push_back(u"retr " + vb::String(remote));
    if (!connections_.count(connection)) return {kFtpInvalidHandle, {}};
    const vb::String p = absolute(connection, remote);
    for (const auto& f : files)
        if (f.first == p) return writeFile(localPath, f.second) ? FtpStatus{} : FtpStatus{kFtpAccessDenied, {}};
    return extended(u"550 No such file or directory.");
}

FtpStatus RecordingFtp::putFile(FtpHandle connection, vb::StringView localPath, vb::StringView remote) {
    calls.push_back(u"stor " + vb::String(remote));
    if (!connections_.count(connection)) return {kFtpInvalidHandle, {}};
    const auto content = readFile(localPath);
    // A local file that cannot be read gives kFtpFileNotFound before the remote path is looked at.
    if (!content) return {kFtpFileNotFound, {}};
    const vb::String p = absolute(connection, remote);
    // The remote parent folder must exist. addFile then overwrites any file already at that path.
    if (!hasFolder(parentOf(p))) return extended(u"553 No such folder.");
    addFile(p, *content);
    return {};
}

}  // namespace platform
