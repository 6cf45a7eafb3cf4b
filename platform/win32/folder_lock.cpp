// folder_lock.h's system service on Windows: a protected DACL denying Everyone.
#include <windows.h>
#include <aclapi.h>

#include <vector>

#include "platform/folder_lock.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

// Wraps a Win32 error number as a std::error_code in the system category, so callers can compare
// it and print its message through the standard library.
std::error_code systemError(DWORD code) { return std::error_code(int(code), std::system_category()); }

class Win32FolderLocks : public FolderLockService {
public:
    std::error_code lock(vb::StringView folder) override {
        const std::wstring path = win32::wide(folder);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // A missing or unreadable path returns the thread error from GetFileAttributesW, and a
        // plain file returns ERROR_DIRECTORY, so only existing folders get the new list.
        if (attributes == INVALID_FILE_ATTRIBUTES) return systemError(GetLastError());
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return systemError(ERROR_DIRECTORY);

        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
            return systemError(GetLastError());
        // Room for the ACL header and one deny entry: the entry's last DWORD is where the SID
        // starts, so the SID's full length replaces it, hence minus sizeof(DWORD).
        const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_DENIED_ACE) + GetLengthSid(everyone) - sizeof(DWORD);
        std::vector<unsigned char> storage(aclSize);
        auto* acl = reinterpret_cast<PACL>(storage.data());
        DWORD error = ERROR_SUCCESS;
        if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
            !AddAccessDeniedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, GENERIC_ALL,
                                  everyone)) {
            error = GetLastError();
        } else {
            // Protected: the entries the parent folder hands down no longer apply.
            error = SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                          nullptr, acl, nullptr);
        }
        // The SID is freed on every path once allocated; `error` holds either the thread error
        // from building the list or SetNamedSecurityInfoW's own return code.
        FreeSid(everyone);
        return error == ERROR_SUCCESS ? std::error_code() : systemError(error);
    }
};

}  // namespace

// One instance for the process, built on first call.
FolderLockService& systemFolderLocks() {
    static Win32FolderLocks locks;
    return locks;
}

}  // namespace platform
