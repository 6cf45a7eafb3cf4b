// The local FTP server of the tests (lib/net/testdata/ftp_fixture.py), as a test sees it.
// ctest starts it before the test programs that need it and gives them the path of its port
// file in QM_FTP_FIXTURE; the password and the server's root folder lie beside it. A test
// makes its own folder under the root (folder()) so that test programs never meet.
// Header-only; tests alone include it.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "platform/env.h"
#include "platform/files.h"
#include "platform/ftp.h"
#include "platform/paths.h"
#include "runtime/string.h"

namespace qm::net::testing {

class FtpFixture {
public:
    FtpFixture() {
        const std::optional<vb::String> portFile = platform::getEnv(u"QM_FTP_FIXTURE");
        if (!portFile || portFile->empty()) return;
#ifdef _WIN32
        const vb::String path = *portFile;
#else
        const vb::String path = platform::fromNative(std::filesystem::path(*portFile));
#endif
        const std::optional<std::string> text = platform::readFile(path);
        if (!text || !text->starts_with("ftp ")) return;
        state_ = path.substr(0, path.find_last_of(u"\\/"));
        std::string password = platform::readFile(state_ + u"\\password").value_or("");
        while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
        password_ = vb::fromUtf8(password);
        port_ = uint16_t(std::stoi(text->substr(4)));
    }

    // False when no server runs for this test program (the test then skips).
    bool available() const { return port_ != 0; }
    uint16_t port() const { return port_; }
    static vb::String user() { return u"qmtest"; }
    const vb::String& password() const { return password_; }
    platform::FtpConnectRequest request() const {
        return {u"127.0.0.1", port_, user(), password_, u"127.0.0.1", false};
    }
    // The server's "/" as a local (Windows) path.
    vb::String root() const { return state_ + u"\\root"; }
    // A fresh folder under the root for one test, "/<name>" on the server, and its local path.
    vb::String folder(vb::StringView stem) const {
        static std::atomic<int> counter{0};
#ifdef _WIN32
        const int pid = ::_getpid();
#else
        const int pid = int(::getpid());
#endif
        // The time as well: the server's folders outlive a run, and Wine reuses process ids.
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        const vb::String name = vb::String(stem) + vb::fromUtf8("-" + std::to_string(pid) + "-" + std::to_string(now) + "-" +
                                                                std::to_string(++counter));
        platform::createFolder(root() + u"\\" + name);
        return name;
    }
    vb::String local(vb::StringView remoteFolder) const {
        vb::String out = root();
        for (char16_t c : remoteFolder) out += c == u'/' ? u'\\' : c;
        return out;
    }
    // The control file of the fixture's misbehaviour (see ftp_fixture.py); empty removes it.
    void setControl(std::string_view json) const {
        if (json.empty())
            platform::deleteFile(state_ + u"\\control.json");
        else
            platform::writeFile(state_ + u"\\control.json", json);
    }
    std::string commandLog() const { return platform::readFile(state_ + u"\\commands.log").value_or(""); }

private:
    vb::String state_, password_;
    uint16_t port_ = 0;
};

}  // namespace qm::net::testing
