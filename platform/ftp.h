// FTP sessions shaped as WinINet's FTP calls: one connection, its current remote folder,
// searches, folder and file operations, binary transfers. Failures carry WinINet's numbers
// so that callers written against those numbers read them alike on both systems.
//
// Windows: WinINet's ANSI functions; names travel in code page 936. In the 32-bit build a
//          handle is the WinINet handle itself (a caller may hand in a handle it opened
//          through WinINet directly); in the 64-bit build a WinINet handle does not fit the
//          32-bit id, so ids come from a table.
// Linux:   a small client of our own on one kept control connection (active mode: PORT or
//          EPRT; passive when asked), folder listings read from LIST, names in code page
//          936; ids from a table.
// Everywhere: handle 0, a closed handle or one never handed out gives kFtpInvalidHandle.
// A download writes a temporary file beside the target and puts it in place only when the
// transfer completed; the target keeps its content otherwise. A name holding a line break
// or a NUL character is refused before anything is sent (it would end the command early
// and start another). Passwords are never logged or kept after the login.
//
// Tests put a recording FTP (an in-memory server) in place of the system's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/string.h"

namespace platform {

// WinINet's and the system's numbers for what the callers tell apart.
enum FtpError : uint32_t {
    kFtpOk = 0,
    kFtpFileNotFound = 2,           // a local file to upload is missing
    kFtpAccessDenied = 5,           // a local file cannot be written
    kFtpInvalidHandle = 6,
    kFtpNoMoreFiles = 18,           // a search found nothing (more)
    kFtpInvalidParameter = 87,      // a name with a line break or NUL
    kFtpTimeout = 12002,
    kFtpExtendedError = 12003,      // the server refused: see FtpStatus::reply
    kFtpNameNotResolved = 12007,
    kFtpLoginFailure = 12015,
    kFtpCannotConnect = 12029,
    kFtpConnectionAborted = 12030,
};

struct FtpStatus {
    uint32_t error = kFtpOk;
    // The server's last reply, for kFtpExtendedError (InternetGetLastResponseInfo's text).
    vb::String reply;
    bool ok() const { return error == kFtpOk; }
    explicit operator bool() const { return ok(); }
};

// An id of a connection or a search; 0 is none.
using FtpHandle = uint32_t;

struct FtpConnectRequest {
    vb::String server;
    uint16_t port = 21;
    vb::String user;      // empty: anonymous
    vb::String password;
    vb::String agent;     // the name the session gives itself (InternetOpen's agent)
    bool passive = false;
};

// One entry of a search (WinINet's find data).
struct FtpEntry {
    vb::String name;
    bool folder = false;
    uint64_t size = 0;
    friend bool operator==(const FtpEntry&, const FtpEntry&) = default;
};

class Ftp {
public:
    virtual ~Ftp() = default;
    virtual FtpStatus connect(const FtpConnectRequest& request, FtpHandle& connection) = 0;
    // Ends a connection (with its searches) or a search.
    virtual FtpStatus close(FtpHandle handle) = 0;
    virtual FtpStatus setDirectory(FtpHandle connection, vb::StringView folder) = 0;
    virtual FtpStatus getDirectory(FtpHandle connection, vb::String& folder) = 0;
    // The entries matching `pattern` ("*.*", a name, a folder path and a name; * and ?
    // as wildcards): the first in `entry` and a search handle for the rest; kFtpNoMoreFiles
    // when none matches.
    virtual FtpStatus findFirst(FtpHandle connection, vb::StringView pattern, FtpHandle& search,
                                FtpEntry& entry) = 0;
    virtual FtpStatus findNext(FtpHandle search, FtpEntry& entry) = 0;
    virtual FtpStatus createDirectory(FtpHandle connection, vb::StringView folder) = 0;
    virtual FtpStatus removeDirectory(FtpHandle connection, vb::StringView folder) = 0;
    virtual FtpStatus deleteFile(FtpHandle connection, vb::StringView name) = 0;
    virtual FtpStatus rename(FtpHandle connection, vb::StringView from, vb::StringView to) = 0;
    // Binary transfers; `localPath` is a Windows path.
    virtual FtpStatus getFile(FtpHandle connection, vb::StringView remote, vb::StringView localPath) = 0;
    virtual FtpStatus putFile(FtpHandle connection, vb::StringView localPath, vb::StringView remote) = 0;
};

// The installed FTP (the system's unless a test installed another).
Ftp& ftp();
// nullptr: the system's again. The caller keeps the service alive while installed.
void setFtp(Ftp* service);
Ftp& systemFtp();

// The text of a WinINet or system error number (Windows: FormatMessage from wininet.dll,
// then from the system, then ours, as Wine lacks some; Linux: ours); empty for a number
// without a text.
vb::String ftpErrorText(uint32_t code);

// The English texts of the numbers above, for a system that has none of its own.
vb::String ftpErrorTextOfOurOwn(uint32_t code);

// ---- Shared by both backends and the fake -----------------------------------------------------

// One line of a LIST reply (Unix "ls -l" form or the DOS form), nullopt for a line that is
// none ("total 12", blank, unparsable, "." and ".."). The name is read in code page 936 and
// cut at its first NUL; a link's " -> target" is dropped.
std::optional<FtpEntry> parseListLine(std::string_view line);
// Every entry of a LIST reply, in the server's order.
std::vector<FtpEntry> parseListing(std::string_view reply);
// Whether a name matches a search pattern: * any run, ? one character, case ignored as
// Windows compares; "*.*" and "" match every name.
bool ftpNameMatches(vb::StringView name, vb::StringView pattern);
// False for a name that would break an FTP command line (CR, LF or NUL inside).
bool isSafeFtpArgument(vb::StringView name);

// ---- Tests --------------------------------------------------------------------------------

// An in-memory server: folders and files under "/", a current folder per connection, every
// call recorded as one line ("connect user@host:21", "cwd /pub", "retr a.txt", …, the
// password never). `refuse` makes connects fail with kFtpCannotConnect, `login` (when set)
// is the only user name accepted.
class RecordingFtp : public Ftp {
public:
    FtpStatus connect(const FtpConnectRequest& request, FtpHandle& connection) override;
    FtpStatus close(FtpHandle handle) override;
    FtpStatus setDirectory(FtpHandle connection, vb::StringView folder) override;
    FtpStatus getDirectory(FtpHandle connection, vb::String& folder) override;
    FtpStatus findFirst(FtpHandle connection, vb::StringView pattern, FtpHandle& search, FtpEntry& entry) override;
    FtpStatus findNext(FtpHandle search, FtpEntry& entry) override;
    FtpStatus createDirectory(FtpHandle connection, vb::StringView folder) override;
    FtpStatus removeDirectory(FtpHandle connection, vb::StringView folder) override;
    FtpStatus deleteFile(FtpHandle connection, vb::StringView name) override;
    FtpStatus rename(FtpHandle connection, vb::StringView from, vb::StringView to) override;
    FtpStatus getFile(FtpHandle connection, vb::StringView remote, vb::StringView localPath) override;
    FtpStatus putFile(FtpHandle connection, vb::StringView localPath, vb::StringView remote) override;

    // Adds a file (its folders made) or a folder by absolute path. (A test adding many
    // files at once may append to `files` directly.)
    void addFile(vb::StringView path, std::string content);
    void addFolder(vb::StringView path);

    std::vector<vb::String> calls;
    bool refuse = false;
    vb::String login;
    // Absolute path -> content; folders in `folders`. Listings follow insertion order.
    std::vector<std::pair<vb::String, std::string>> files;
    std::vector<vb::String> folders{u"/"};

private:
    struct Search {
        std::vector<FtpEntry> rest;
        size_t next = 0;
        FtpHandle owner = 0;
    };
    vb::String absolute(FtpHandle connection, vb::StringView name) const;
    bool hasFolder(vb::StringView path) const;
    std::map<FtpHandle, vb::String> connections_;  // id -> current folder
    std::map<FtpHandle, Search> searches_;
    FtpHandle next_ = 1;
};

class ScopedFtp {
public:
    explicit ScopedFtp(Ftp& f) { setFtp(&f); }
    ~ScopedFtp() { setFtp(nullptr); }
    ScopedFtp(const ScopedFtp&) = delete;
    ScopedFtp& operator=(const ScopedFtp&) = delete;
};

}  // namespace platform
