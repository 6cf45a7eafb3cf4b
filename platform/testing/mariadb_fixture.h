// The local MariaDB server of the database tests (platform/testdata/mariadb_fixture.py), as a
// test sees it. ctest starts it before the test programs that need it and gives them the path
// of its port file in QM_MARIADB_FIXTURE; the password lies beside it. Without the variable
// (a test program run by hand) the tests skip; with it, a server that is not there fails them.
// Header-only; tests alone include it.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/odbc.h"
#include "platform/paths.h"
#include "runtime/string.h"

namespace platform::testing {

class MariaDbFixture {
public:
    MariaDbFixture() {
        const std::optional<vb::String> portFile = getEnv(u"QM_MARIADB_FIXTURE");
        if (!portFile || portFile->empty()) return;
        configured_ = true;
#ifdef _WIN32
        const vb::String path = *portFile;
#else
        const vb::String path = fromNative(std::filesystem::path(*portFile));
#endif
        const std::optional<std::string> text = readFile(path);
        if (!text || !text->starts_with("mariadb ")) return;
        std::istringstream in(text->substr(8));
        std::string address;
        int port = 0, silent = 0;
        in >> address >> port >> silent;
        address_ = vb::fromUtf8(address);
        silentPort_ = uint16_t(silent);
        const vb::String state = path.substr(0, path.find_last_of(u"\\/"));
        std::string password = readFile(state + u"\\password").value_or("");
        while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
        password_ = vb::fromUtf8(password);
    }

    // Whether ctest named a server to this program; when it did, available() must hold.
    bool configured() const { return configured_; }
    bool available() const { return !address_.empty() && !password_.empty(); }

    // The server's address (127.x.y.z, port 3306), its database, user and password (which
    // holds ";" and "}"), and a port of the same address where a login hangs.
    const vb::String& address() const { return address_; }
    static vb::String database() { return u"qmtest"; }
    static vb::String user() { return u"qmuser"; }
    const vb::String& password() const { return password_; }
    uint16_t silentPort() const { return silentPort_; }

    // A connection string for the service, the password escaped.
    vb::String connectionString() const {
        return u"DRIVER={MySQL ODBC 8.0 Unicode Driver};SERVER=" + address_ + u";DATABASE=" + database() +
               u";UID=" + user() + u";PWD=" + odbcConnectionValue(password_) + u";";
    }

    // A table name no other test program uses, for a test that writes.
    static vb::String tableName(std::string_view stem) {
        static std::atomic<int> counter{0};
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        return vb::fromUtf8(std::string(stem) + "_" + std::to_string(now % 1000000000) + "_" + std::to_string(++counter));
    }

private:
    bool configured_ = false;
    vb::String address_, password_;
    uint16_t silentPort_ = 0;
};

}  // namespace platform::testing
