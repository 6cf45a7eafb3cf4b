// The fixture server as a single-window host, for the browser tests of the code that types
// the card PIN. The pages come from the fixture server at 127.0.0.1; while a
// FixtureSingleWindowHost lives, the login portal's host setting names 127.0.0.1, so those
// pages count as single-window pages. "localhost" reaches the same server under a host that
// no setting names: the page that must get nothing. Header-only; tests alone include it.
#pragma once

#include "lib/settings/settings.h"
#include "runtime/string.h"

namespace qm::webdriver::testing {

inline constexpr vb::StringView kFixtureSingleWindowHost = u"127.0.0.1";
inline constexpr vb::StringView kFixtureOtherHost = u"localhost";

// Names kFixtureSingleWindowHost a single-window host for the object's life; its end forgets
// every settings override (as settings::testing::ScopedSetting does).
class FixtureSingleWindowHost {
public:
    FixtureSingleWindowHost() { settings::overrideSettingForTests(settings::kSwLoginHost, kFixtureSingleWindowHost); }
    ~FixtureSingleWindowHost() { settings::resetSettingsForTests(); }
    FixtureSingleWindowHost(const FixtureSingleWindowHost&) = delete;
    FixtureSingleWindowHost& operator=(const FixtureSingleWindowHost&) = delete;
};

}  // namespace qm::webdriver::testing
