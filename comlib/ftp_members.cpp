// The FTP members: the FTP client that both programs carry, over this object's hConnection,
// with the library's settings for an empty server, user or password and its own list maker.
#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "lib/net/my_ftp.h"
#include "lib/settings/settings.h"

namespace qm {

MyFtp& MyDll::ftpClient() {
    if (!ftp_) {
        MyFtpOptions options;
        options.connection = &hConnection;
        options.defaults = [](vb::String& server, vb::String& user, vb::String& passwd) {
            if (server.empty()) server = settings::setting(settings::kLibraryFtpServer);
            if (user.empty()) user = settings::setting(settings::kLibraryFtpUser);
            if (passwd.empty()) passwd = settings::setting(settings::kLibraryFtpPassword);
        };
        options.toList = [this](vb::Variant& value) { return get_取得一维数组(value, 0, 1, 1); };
        ftp_ = std::make_shared<MyFtp>(std::move(options));
    }
    return *ftp_;
}

}  // namespace qm

namespace qm::dll {

namespace {

// Copies a text the member changed back into the caller's variable.
void writeBack(Frame& f, size_t slot, const vb::String& value) {
    if (value != f.str(slot)) f.set(slot, vb::Variant(value));
}

}  // namespace

vb::Variant ftpConnectMember(MyDll& self, Frame& f) {
    vb::String server = f.str(0), user = f.str(1), passwd = f.str(2);
    int32_t port = f.i32(3);
    vb::Variant result = self.ftpClient().ftp_Connection(server, user, passwd, port, f.i16(4));
    writeBack(f, 0, server);
    writeBack(f, 1, user);
    writeBack(f, 2, passwd);
    if (port != f.i32(3)) f.set(3, vb::Variant(port));
    return result;
}

vb::Variant ftpCloseMember(MyDll& self, Frame&) { return self.ftpClient().CloseConnection(); }

vb::Variant ftpListMember(MyDll& self, Frame& f) {
    vb::String path = f.str(0);
    vb::Variant result = self.ftpClient().ftp_文件目录列表(path);
    writeBack(f, 0, path);
    return result;
}

vb::Variant ftpBatchMember(MyDll& self, Frame& f) {
    return self.ftpClient().ftp_综合处理(f.out(0), f.out(1), f.i16(2));
}

vb::Variant ftpSetDirectoryMember(MyDll& self, Frame& f) { return self.ftpClient().ftp_SetFTPDirectory(f.str(0)); }

vb::Variant ftpGetDirectoryMember(MyDll& self, Frame&) { return vb::Variant(self.ftpClient().ftp_GetFTPDirectory()); }

vb::Variant ftpCreateDirectoryMember(MyDll& self, Frame& f) {
    return vb::Variant(self.ftpClient().CreateFTPDirectory(f.str(0)));
}

vb::Variant ftpRemoveDirectoryMember(MyDll& self, Frame& f) {
    return vb::Variant(self.ftpClient().RemoveFTPDirectory(f.str(0)));
}

vb::Variant ftpDeleteFileMember(MyDll& self, Frame& f) {
    vb::String remote = f.str(0);
    const bool done = self.ftpClient().DeleteFTPFile(remote);
    writeBack(f, 0, remote);
    return vb::Variant(done);
}

vb::Variant ftpFileSizeMember(MyDll& self, Frame& f) { return vb::Variant(self.ftpClient().GetFTPFileSize(f.str(0))); }

vb::Variant ftpRenameMember(MyDll& self, Frame& f) {
    return vb::Variant(self.ftpClient().RenameFTPFile(f.str(0), f.str(1)));
}

}  // namespace qm::dll
