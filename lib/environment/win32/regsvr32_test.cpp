// The real regsvr32 of the prefix on a stand-in library in a folder with a blank and Chinese
// in its name: under Wine "runas" starts it without a prompt.
#include <gtest/gtest.h>

#include "lib/environment/library_registration.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/testing/test_folder.h"

namespace qm {
namespace {

TEST(LibraryRegistration, Regsvr32RegistersAndUnregistersALibraryInAFolderWithABlank) {
    const vb::String dll = platform::envOrEmpty(u"QM_TEST_REGISTRATION_DLL");
    if (dll.empty()) GTEST_SKIP() << "no stand-in library (QM_TEST_REGISTRATION_DLL)";
    platform::TestFolder t;
    t.folder(u"注册 测试");
    const vb::String library = t / u"注册 测试\\Veldra.dll";
    ASSERT_TRUE(platform::copyFile(dll, library));

    for (int16_t mode : {1, 2}) {
        const RegistrationStart s = startLibraryRegistration(library, mode);
        ASSERT_TRUE(s.start);
        ASSERT_TRUE(s.start->wait(60000));
        EXPECT_TRUE(s.start->outcome().ran);
        EXPECT_EQ(s.start->outcome().exitCode, 0);
    }
    EXPECT_EQ(platform::readFile(library + u".log"), "register\r\nunregister\r\n");
}

}  // namespace
}  // namespace qm
