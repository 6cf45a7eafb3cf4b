// What Linux can say of the facts that Windows gives through WMI.
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace {

// Only the caption, version and architecture can be filled on Linux; every other fact must stay
// nullopt.
TEST(PosixWindowsFacts, ReleaseKernelAndBitsTheRestMissing) {
    const auto f = platform::windowsFacts();
    ASSERT_TRUE(f.caption.has_value()) << "PRETTY_NAME of /etc/os-release";
    EXPECT_FALSE(f.caption->empty());
    // A leading quote would show that the os-release quotes were not stripped.
    EXPECT_NE(f.caption->front(), u'"');
    utsname u{};
    ASSERT_EQ(::uname(&u), 0);
    EXPECT_EQ(f.version, vb::fromUtf8(u.release));
    // Compares with the pointer size, so it expects the test build's bitness to match the kernel's
    // machine name.
    EXPECT_EQ(f.osArchitecture, sizeof(void*) == 8 ? u"64-bit" : u"32-bit");
    EXPECT_EQ(f.name, std::nullopt);
    EXPECT_EQ(f.countryCode, std::nullopt);
    EXPECT_EQ(f.buildNumber, std::nullopt);
    EXPECT_EQ(f.primary, std::nullopt);
    EXPECT_EQ(f.productType, std::nullopt);
    EXPECT_EQ(f.serialNumber, std::nullopt);
}

}  // namespace
