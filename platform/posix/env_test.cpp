/*
 * Tests the Linux environment backend in two ways. Variables a Linux process lacks are answered
 * with Windows defaults built from USER, and Linux paths in the Windows path variables read back
 * as drive paths. Each test saves the real variables it touches in SavedVariable objects, whose
 * destructors put them back when the test ends.
 */
#include "platform/env.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Restores a variable of the real environment at the end of a test.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        // An unset variable leaves value_ empty, so the destructor unsets it rather than setting
        // an empty string.
        if (const char* v = ::getenv(name)) value_ = v;
    }
    ~SavedVariable() {
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> value_;
};

TEST(PosixEnv, WindowsVariablesWhenLinuxLacksThem) {
    SavedVariable user("USER"), temp("TEMP"), appdata("APPDATA");
    ::setenv("USER", "zhang", 1);
    ::unsetenv("TEMP");
    ::unsetenv("APPDATA");
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"USERPROFILE", u"C:\\Users\\zhang"},
        {u"appdata", u"C:\\Users\\zhang\\AppData\\Roaming"},
        {u"LOCALAPPDATA", u"C:\\Users\\zhang\\AppData\\Local"},
        {u"TEMP", u"C:\\Users\\zhang\\AppData\\Local\\Temp"},
        {u"SystemRoot", u"C:\\Windows"},
        {u"SystemDrive", u"C:"},
        {u"USERNAME", u"zhang"},
        {u"ProgramFiles(x86)", u"C:\\Program Files (x86)"},
        {u"OS", u"Windows_NT"},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(platform::getEnv(name), vb::String(value)) << vb::toUtf8(name);
    // expandEnv reads through getEnv, so a default also fills %APPDATA%.
    EXPECT_EQ(platform::expandEnv(u"%APPDATA%\\x"), u"C:\\Users\\zhang\\AppData\\Roaming\\x");
    EXPECT_EQ(platform::getEnv(u"NotAWindowsVariable"), std::nullopt);
}

TEST(PosixEnv, LinuxPathsInWindowsVariablesReadAsWindowsPaths) {
    SavedVariable temp("TEMP"), other("QM_PATHLIKE");
    ::setenv("TEMP", "/var/tmp/x", 1);
    ::setenv("QM_PATHLIKE", "/var/tmp/x", 1);
    // /var/tmp/x comes back as Z:\var\tmp\x only because TEMP is one of the path variables.
    EXPECT_EQ(platform::getEnv(u"TEMP"), vb::String(u"Z:\\var\\tmp\\x"));
    // Only the Windows path variables are read as paths.
    EXPECT_EQ(platform::getEnv(u"QM_PATHLIKE"), vb::String(u"/var/tmp/x"));
    // A value that does not start with '/' comes back exactly as set.
    platform::setEnv(u"TEMP", u"D:\\temp");
    EXPECT_EQ(platform::getEnv(u"TEMP"), vb::String(u"D:\\temp"));
}

}  // namespace
