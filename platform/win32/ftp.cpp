// ftp.h on Windows: WinINet's ANSI FTP functions, names in code page 936. Each failing call's
// thread error (and for 12003 the server's reply) is read at once, before anything else can
// change it.
#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "platform/ftp.h"
#include "platform/win32/win32_support.h"
#include "runtime/codepage.h"

namespace platform {

namespace {

namespace watch = win32::handlewatch;

// Every WinINet handle we close goes through the handle watch.
bool closeInternet(HINTERNET h, std::source_location where = std::source_location::current()) {
    // When the watch refuses the value, InternetCloseHandle is never called and false comes back;
    // the close's error is read at once and handed to the watch.
    if (!watch::closing(watch::Space::wininet, h, where)) return false;
    const bool ok = InternetCloseHandle(h) != FALSE;
    watch::closed(watch::Space::wininet, h, ok, ok ? 0 : GetLastError(), where);
    return ok;
}

std::string ansi(vb::StringView s) { return vb::codepage::encode(s, vb::codepage::kCodePageGbk); }

// GetLastError is read before any other call; a failure that left it at 0 becomes
// kFtpConnectionAborted, so a failed call never reports success.
FtpStatus lastStatus() {
    const DWORD code = GetLastError();
    FtpStatus st{code == 0 ? uint32_t(kFtpConnectionAborted) : uint32_t(code), {}};
    if (code == ERROR_INTERNET_EXTENDED_ERROR) {
        DWORD error = 0, len = 0;
        // The first call, with no buffer, only asks for the length; the second gets a buffer one
        // byte longer so the text and its terminating null fit.
        InternetGetLastResponseInfoA(&error, nullptr, &len);
        std::string buf(size_t(len) + 1, '\0');
        len = DWORD(buf.size());
        if (InternetGetLastResponseInfoA(&error, buf.data(), &len)) {
            // On success `len` holds the characters copied, so the resize drops the spare null.
            buf.resize(len);
            st.reply = vb::codepage::decode(buf, vb::codepage::kCodePageGbk);
        }
    }
    return st;
}

// Each FtpHandle id stands for one WinINet handle; ids from connect also own the InternetOpenA
// root kept in internets_, which close shuts after the session.
class WinInetFtp : public Ftp {
public:
    FtpStatus connect(const FtpConnectRequest& request, FtpHandle& connection) override {
        // Set first so every failure leaves the caller with id 0.
        connection = 0;
        // Both are checked before anything is opened, so a refused argument leaks no handle.
        if (!isSafeFtpArgument(request.user) || !isSafeFtpArgument(request.password)) return {kFtpInvalidParameter, {}};
        const std::string agent = ansi(request.agent), server = ansi(request.server), user = ansi(request.user);
        std::string password = ansi(request.password);
        HINTERNET internet = InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        if (!internet) return lastStatus();
        watch::opened(watch::Space::wininet, internet);
        // An empty user passes null for both name and password, which WinINet treats as an
        // anonymous login; the password is not sent then.
        HINTERNET session = InternetConnectA(internet, server.c_str(), INTERNET_PORT(request.port),
                                             user.empty() ? nullptr : user.c_str(),
                                             user.empty() ? nullptr : password.c_str(), INTERNET_SERVICE_FTP,
                                             request.passive ? INTERNET_FLAG_PASSIVE : 0, 0);
        // The encoded password copy is wiped as soon as the connect returns, whether it succeeded
        // or not.
        SecureZeroMemory(password.data(), password.size());
        if (!session) {
            // The status is taken before closeInternet, whose own calls could change the thread
            // error.
            const FtpStatus st = lastStatus();
            closeInternet(internet);
            return st;
        }
        watch::opened(watch::Space::wininet, session);
        // One lock covers the new id and its root entry, so no other thread sees the id without
        // its root.
        std::lock_guard lock(mutex_);
        connection = idFor(session);
        internets_[connection] = internet;
        return {};
    }

    FtpStatus close(FtpHandle handle) override {
        // resolve takes mutex_ itself, so it runs before the lock below is taken.
        HINTERNET h = resolve(handle);
        if (!h) return {kFtpInvalidHandle, {}};
        HINTERNET internet = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (auto it = internets_.find(handle); it != internets_.end()) {
                internet = it->second;
                internets_.erase(it);
            }
            // The id is dropped under the same lock as its root entry; a search id has no root
            // entry, so only its own handle is closed.
            forget(handle);
        }
        const bool closed = closeInternet(h);
        // The session's status is read right after its close, before closing the root can change
        // the thread error.
        const FtpStatus st = closed ? FtpStatus{} : lastStatus();
        if (internet) closeInternet(internet);
        return st;
    }

    FtpStatus setDirectory(FtpHandle c, vb::StringView folder) override {
        return call(c, folder, [&](HINTERNET h, const std::string& a) { return FtpSetCurrentDirectoryA(h, a.c_str()); });
    }

    FtpStatus getDirectory(FtpHandle c, vb::String& folder) override {
        HINTERNET h = resolve(c);
        if (!h) return {kFtpInvalidHandle, {}};
        // strnlen below keeps the decode inside these 1024 bytes even if no null was written.
        char buf[1024] = {};
        DWORD len = sizeof buf;
        if (!FtpGetCurrentDirectoryA(h, buf, &len)) return lastStatus();
        folder = vb::codepage::decode(std::string_view(buf, strnlen(buf, sizeof buf)), vb::codepage::kCodePageGbk);
        return {};
    }

    FtpStatus findFirst(FtpHandle c, vb::StringView pattern, FtpHandle& search, FtpEntry& entry) override {
        search = 0;
        HINTERNET h = resolve(c);
        if (!h) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(pattern)) return {kFtpInvalidParameter, {}};
        const std::string a = ansi(pattern);
        WIN32_FIND_DATAA data{};
        // Cleared so that a failure which sets no error can be told apart as "no more files".
        SetLastError(0);
        HINTERNET found = FtpFindFirstFileA(h, a.c_str(), &data, INTERNET_FLAG_RELOAD, 0);
        if (!found) {
            // Wine leaves the thread error at 0 when nothing matched.
            if (GetLastError() == 0) return {kFtpNoMoreFiles, {}};
            return lastStatus();
        }
        watch::opened(watch::Space::wininet, found);
        // The entry is filled before the lock, so only the id table is touched under it.
        entry = fromData(data);
        std::lock_guard lock(mutex_);
        search = idFor(found);
        return {};
    }

    FtpStatus findNext(FtpHandle search, FtpEntry& entry) override {
        HINTERNET h = resolve(search);
        if (!h) return {kFtpInvalidHandle, {}};
        WIN32_FIND_DATAA data{};
        SetLastError(0);
        if (!InternetFindNextFileA(h, &data)) {
            if (GetLastError() == 0) return {kFtpNoMoreFiles, {}};
            return lastStatus();
        }
        entry = fromData(data);
        return {};
    }

    FtpStatus createDirectory(FtpHandle c, vb::StringView folder) override {
        return call(c, folder, [](HINTERNET h, const std::string& a) { return FtpCreateDirectoryA(h, a.c_str()); });
    }
    FtpStatus removeDirectory(FtpHandle c, vb::StringView folder) override {
        return call(c, folder, [](HINTERNET h, const std::string& a) { return FtpRemoveDirectoryA(h, a.c_str()); });
    }
    FtpStatus deleteFile(FtpHandle c, vb::StringView name) override {
        return call(c, name, [](HINTERNET h, const std::string& a) { return FtpDeleteFileA(h, a.c_str()); });
    }
    FtpStatus rename(FtpHandle c, vb::StringView from, vb::StringView to) override {
        // `call` checks only the first name, so the new name is checked and encoded here; the
        // lambda borrows `b`.
        if (!isSafeFtpArgument(to)) return {kFtpInvalidParameter, {}};
        const std::string b = ansi(to);
        return call(c, from, [&](HINTERNET h, const std::string& a) { return FtpRenameFileA(h, a.c_str(), b.c_str()); });
    }

    FtpStatus getFile(FtpHandle c, vb::StringView remote, vb::StringView localPath) override {
        HINTERNET h = resolve(c);
        if (!h) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(remote)) return {kFtpInvalidParameter, {}};
        // The bytes go to a part file that takes the target's place only when complete (a
        // failed FtpGetFile may delete the file it was given).
        vb::String part;
        // No usable part-file name is reported as kFtpAccessDenied.
        if (!ansiTemporary(localPath, part)) return {kFtpAccessDenied, {}};
        const std::string a = ansi(remote), local = ansi(part);
        // FALSE lets WinINet overwrite an existing part file; the transfer is binary and
        // INTERNET_FLAG_RELOAD fetches from the server, not a cache.
        if (!FtpGetFileA(h, a.c_str(), local.c_str(), FALSE, FILE_ATTRIBUTE_NORMAL,
                         FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 0)) {
            const FtpStatus st = lastStatus();
            platform::deleteFile(part);
            return st;
        }
        // If the finished part cannot replace the target, the part is deleted and the target is
        // left as it was.
        if (!replaceFile(part, localPath)) {
            platform::deleteFile(part);
            return {kFtpAccessDenied, {}};
        }
        return {};
    }

    FtpStatus putFile(FtpHandle c, vb::StringView localPath, vb::StringView remote) override {
        HINTERNET h = resolve(c);
        if (!h) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(remote)) return {kFtpInvalidParameter, {}};
        if (!fileExists(localPath)) return {kFtpFileNotFound, {}};
        // A local name outside code page 936 is sent from a copy under a name that is inside it.
        vb::String source(localPath);
        bool copied = false;
        // A path that code page 936 cannot write exactly would reach FtpPutFileA changed, so it is
        // first copied under a name it can write.
        if (!vb::codepage::encodeExact(localPath, vb::codepage::kCodePageGbk)) {
            // Any failure to make that copy is reported as kFtpFileNotFound.
            if (!ansiTemporary(localPath, source) || !copyFile(localPath, source)) return {kFtpFileNotFound, {}};
            copied = true;
        }
        const std::string local = ansi(source), a = ansi(remote);
        const bool ok = FtpPutFileA(h, local.c_str(), a.c_str(), FTP_TRANSFER_TYPE_BINARY, 0);
        const FtpStatus st = ok ? FtpStatus{} : lastStatus();
        // The copy is removed whether or not the upload worked, after its status was read.
        if (copied) platform::deleteFile(source);
        return st;
    }

private:
    template <class F>
    FtpStatus call(FtpHandle c, vb::StringView argument, F&& f) {
        HINTERNET h = resolve(c);
        if (!h) return {kFtpInvalidHandle, {}};
        if (!isSafeFtpArgument(argument)) return {kFtpInvalidParameter, {}};
        return f(h, ansi(argument)) ? FtpStatus{} : lastStatus();
    }

    static FtpEntry fromData(const WIN32_FIND_DATAA& d) {
        const size_t n = strnlen(d.cFileName, MAX_PATH);
        const bool folder = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Folders report size 0; a file's size joins the two halves, e.g. high 1 and low 5 give
        // 4294967301.
        return {vb::codepage::decode(std::string_view(d.cFileName, n), vb::codepage::kCodePageGbk), folder,
                folder ? 0 : (uint64_t(d.nFileSizeHigh) << 32 | d.nFileSizeLow)};
    }

    // A part-file name beside `target` that code page 936 writes exactly (else in the
    // temporary folder).
    static bool ansiTemporary(vb::StringView target, vb::String& out) {
        // Process id plus a shared atomic counter keep names distinct across threads and
        // processes, e.g. process 4120's third call gives "~ftp4120-3.part".
        static std::atomic<unsigned> counter{0};
        const vb::String suffix = vb::fromUtf8("~ftp" + std::to_string(GetCurrentProcessId()) + "-" +
                                               std::to_string(++counter) + ".part");
        const size_t slash = target.find_last_of(u"\\/");
        // No separator means the target is a bare name, so the part goes in the current folder
        // ".".
        const vb::String folder = slash == vb::StringView::npos ? vb::String(u".") : vb::String(target.substr(0, slash));
        // A target starting with a separator gives an empty folder, which is refused like a
        // missing folder.
        if (folder.empty() || !folderExists(folder)) return false;
        out = folder + u"\\" + suffix;
        if (vb::codepage::encodeExact(out, vb::codepage::kCodePageGbk) && out.size() < MAX_PATH) return true;
        wchar_t temp[MAX_PATH + 1] = {};
        // GetTempPathW returns the length without the null, and 0 on failure.
        const DWORD n = GetTempPathW(MAX_PATH, temp);
        if (n == 0) return false;
        out = win32::fromWide(temp, n);
        if (!out.empty() && out.back() != u'\\') out += u'\\';
        out += suffix;
        return vb::codepage::encodeExact(out, vb::codepage::kCodePageGbk).has_value();
    }

#ifdef _WIN64
    // Called with the mutex held.
    FtpHandle idFor(HINTERNET h) {
        while (next_ == 0 || handles_.count(next_)) ++next_;
        handles_[next_] = h;
        // Ids 0 and any still in use are skipped before this; the id handed out is the one before
        // the increment.
        return next_++;
    }
    HINTERNET resolve(FtpHandle id) {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(id);
        return it == handles_.end() ? nullptr : it->second;
    }
    // Called with mutex_ held, as in close.
    void forget(FtpHandle id) { handles_.erase(id); }
    std::map<FtpHandle, HINTERNET> handles_;
    FtpHandle next_ = 1;
#else
    // The 32-bit id is the WinINet handle itself, so that a handle from elsewhere works too.
    FtpHandle idFor(HINTERNET h) { return FtpHandle(reinterpret_cast<uintptr_t>(h)); }
    // Any nonzero id resolves to a handle here, since the value itself is the handle; only 0 gives
    // null.
    HINTERNET resolve(FtpHandle id) { return reinterpret_cast<HINTERNET>(uintptr_t(id)); }
    void forget(FtpHandle) {}
#endif

    // Guards handles_, next_ and internets_.
    std::mutex mutex_;
    // Connection id to the InternetOpenA root that close shuts after the session.
    std::map<FtpHandle, HINTERNET> internets_;
};

}  // namespace

Ftp& systemFtp() {
    // One instance for the process, built on first call.
    static WinInetFtp instance;
    return instance;
}

vb::String ftpErrorText(uint32_t code) {
    wchar_t buf[1024] = {};
    DWORD n = 0;
    if (HMODULE wininet = GetModuleHandleW(L"wininet.dll"))
        n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, wininet, code, 0, buf,
                           DWORD(std::size(buf)), nullptr);
    if (n == 0)
        n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                           DWORD(std::size(buf)), nullptr);
    vb::String out(buf, buf + n);
    while (!out.empty() && (out.back() == u'\n' || out.back() == u'\r' || out.back() == u' ')) out.pop_back();
    // When neither table knows the code, the text comes from ftpErrorTextOfOurOwn.
    return out.empty() ? ftpErrorTextOfOurOwn(code) : out;
}

}  // namespace platform
