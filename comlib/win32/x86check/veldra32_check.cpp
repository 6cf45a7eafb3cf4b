// The 32-bit Veldra.dll, which this machine cannot run, read as a file by the 64-bit test
// program: its embedded type library equals the member table (a 64-bit process reads the
// 32-bit offsets doubled: 56, 64, …), it exports exactly the four entry points and carries
// the version strings. QM_VELDRA_X86_DLL names it (tools/build-and-test.sh sets it).
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "comlib/win32/testing/library_checks.h"

namespace qm::dll::comtest {
namespace {

TEST(Veldra32, TypeLibraryExportsAndVersion) {
    const char* p = std::getenv("QM_VELDRA_X86_DLL");
    ASSERT_NE(p, nullptr) << "QM_VELDRA_X86_DLL is not set";
    const std::wstring path(p, p + std::strlen(p));
    ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES)
        << p << " is missing: build the windows-x86 preset first";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ITypeLib* lib = nullptr;
    ASSERT_EQ(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib), S_OK);
    expectTypeLibraryMatchesTable(lib, SYS_WIN32);
    lib->Release();
    expectServerFile(path);
}

}  // namespace
}  // namespace qm::dll::comtest
