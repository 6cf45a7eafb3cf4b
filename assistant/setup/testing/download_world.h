// A computer and a maker for the tests of the catalogue downloads and the update rule: the
// drives of PathWorld with the main folder E:\Tavrel软件 (holding program\x.txt, so that it
// counts as found), a bucket and a web server of the test's own on the local web server, a
// fake wait clock and scripted message boxes. Header-only; tests alone include it.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "assistant/setup/my_post_get.h"
#include "lib/environment/testing/path_world.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/settings/settings.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/registry.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm::testing {

inline constexpr char16_t kMainFolder[] = u"E:\\Tavrel软件\\";
inline constexpr char16_t kProgramFolder[] = u"E:\\Tavrel软件\\program\\";

// A zip archive of stored entries (names in UTF-8, flagged so), as the bundles are.
inline std::string storedZip(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string out, central;
    auto put16 = [](std::string& s, uint16_t v) { s += char(v & 0xFF), s += char(v >> 8); };
    auto put32 = [&](std::string& s, uint32_t v) { put16(s, uint16_t(v & 0xFFFF)), put16(s, uint16_t(v >> 16)); };
    for (const auto& [name, data] : files) {
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        const uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50), put16(out, 20), put16(out, 0x0800), put16(out, 0), put16(out, 0), put16(out, 0);
        put32(out, crc), put32(out, uint32_t(data.size())), put32(out, uint32_t(data.size()));
        put16(out, uint16_t(name.size())), put16(out, 0);
        out += name + data;
        put32(central, 0x02014b50), put16(central, 20), put16(central, 20), put16(central, 0x0800), put16(central, 0);
        put16(central, 0), put16(central, 0), put32(central, crc), put32(central, uint32_t(data.size()));
        put32(central, uint32_t(data.size())), put16(central, uint16_t(name.size())), put16(central, 0);
        put16(central, 0), put16(central, 0), put16(central, 0), put32(central, 0), put32(central, offset);
        central += name;
    }
    const uint32_t at = uint32_t(out.size());
    out += central;
    put32(out, 0x06054b50), put16(out, 0), put16(out, 0), put16(out, uint16_t(files.size()));
    put16(out, uint16_t(files.size())), put32(out, uint32_t(central.size())), put32(out, at), put16(out, 0);
    return out;
}

inline std::vector<vb::String> textsOf(const vb::Variant& list) {
    std::vector<vb::String> out;
    if (!list.isArray()) return out;
    const vb::Array& a = list.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(vb::CStr(a.get(i)));
    return out;
}

class DownloadWorld : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixture.available()) GTEST_SKIP() << "no local web server (QM_HTTP_FIXTURE)";
        ASSERT_TRUE(world.ready());
        world.file(vb::String(kProgramFolder) + u"x.txt", "x");
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        myPostGet().resetForTests();
    }
    void TearDown() override {
        platform::resetDialogs();
        myPostGet().resetForTests();
    }

    // An object of the bucket "tavrel", with the date its listing gives.
    void put(vb::StringView key, std::string_view bytes = "bytes") const { fixture.putObject(bucketHost, key, bytes); }
    // The object keys fetched from the bucket (GET requests), in order.
    std::vector<vb::String> fetched() const {
        std::vector<vb::String> out;
        for (const auto& r : fixture.requests(bucketHost))
            if (r.method == u"GET" && r.path.find(u"list-type") == vb::String::npos)
                out.push_back(decoded(r.path.substr(bucketHost.size() + 2)));
        return out;
    }
    static vb::String decoded(vb::StringView encoded) {
        std::string bytes;
        for (size_t i = 0; i < encoded.size(); ++i) {
            if (encoded[i] == u'%' && i + 2 < encoded.size()) {
                bytes += char(std::stoi(vb::toUtf8(encoded.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                bytes += char(encoded[i]);
            }
        }
        return vb::fromUtf8(bytes);
    }
    std::vector<vb::String> messages() const {
        std::vector<vb::String> out;
        for (const auto& d : platform::shownDialogs()) out.push_back(d.prompt);
        return out;
    }
    // A file the test may make on C: or the desktop, removed at the end.
    void keep(vb::StringView path, std::string_view content) { world.file(path, content); }

    vb::String endpoint = u"obs." + net::testing::HttpFixture::uniqueDomain();
    vb::String bucketHost = u"tavrel." + endpoint;
    vb::String webHost = u"www." + net::testing::HttpFixture::uniqueDomain();
    settings::testing::ScopedSetting endpointSetting{settings::kStorageEndpointHost, endpoint};
    settings::testing::ScopedSetting webSetting{settings::kMakerWebHost, webHost};
    net::testing::HttpFixture fixture;
    PathWorld world;
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scopedRegistry{registry};
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scopedLauncher{launcher};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock{clock};
};

}  // namespace qm::testing
