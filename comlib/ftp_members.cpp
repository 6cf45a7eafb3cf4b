// The FTP members: the FTP client that both programs carry, over this object's hConnection,
// with the library's settings for an empty server, user or password and its own list maker.
#include <vector>

#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "lib/files/my_folder.h"
#include "lib/net/my_ftp.h"
#include "lib/settings/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/ftp.h"
#include "runtime/convert.h"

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

// A name holding a common Chinese character (U+4E00 to U+9FA5) travels under its encoded
// form: the servers the workbooks meet store names in whatever code page they like.
bool hasChineseCharacter(vb::StringView name) {
    for (char16_t c : name)
        if (c >= 0x4E00 && c <= 0x9FA5) return true;
    return false;
}

vb::String serverNameOf(const vb::String& name) {
    if (!hasChineseCharacter(name)) return name;
    const vb::Variant coded = myFolder().get_文件名称编解码(vb::Variant(name), 1);
    if (!coded.isArray() || coded.array().dims() != 1 || coded.array().lbound() > 0 || coded.array().ubound() < 0)
        return name;
    return vb::TextOf(coded.array().get(0));
}

// The names to move: a list (any array, a row or a column of a table) or one value.
std::vector<vb::String> transferNames(MyDll& self, const vb::Variant& given) {
    std::vector<vb::String> names;
    if (!given.isArray()) {
        names.push_back(vb::TextOf(given));
        return names;
    }
    vb::Variant data = given;
    const vb::Variant list = self.get_取一维simple(data, 1, 3, 1, 1);
    if (!list.isArray() || list.array().dims() != 1) return names;
    const vb::Array& a = list.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) names.push_back(vb::TextOf(a.get(i)));
    return names;
}

constexpr uint32_t kPauseAfterFileMs = 500;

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

vb::Variant ftpTransferMember(MyDll& self, Frame& f) {
    // server, user, passwd and port (slots 2 to 5) are the interface's and not read: the
    // files travel over the connection in hConnection.
    vb::String localPath = f.str(0);
    if (!localPath.ends_with(u'\\')) {
        localPath += u'\\';
        f.set(0, vb::Variant(localPath));
    }
    const int16_t direction = f.i16(6);
    const vb::String serverPath = f.str(7);
    const bool showBox = f.flag(8);

    vb::String failure;
    for (const vb::String& name : transferNames(self, f.arg(1))) {
        const vb::String localFile = localPath + name;
        const vb::String serverName = serverNameOf(name);
        const vb::String serverFile = name.starts_with(u'/') ? serverName : serverPath + serverName;
        const auto connection = platform::FtpHandle(uint32_t(self.hConnection));
        platform::FtpStatus status;
        bool tried = true;
        if (direction == 1)
            status = platform::ftp().getFile(connection, serverFile, localFile);
        else if (direction == 2)
            status = platform::ftp().putFile(connection, localFile, serverFile);
        else
            tried = false;
        if (tried) {
            if (status)
                platform::waitClock().pumpMessages();
            else
                failure = u"传输错误：" + vb::CStr(vb::Variant(int32_t(status.error)));
        }
        platform::waitClock().sleep(kPauseAfterFileMs);
        if (showBox)
            platform::messageBox(u"localFile：" + localFile + u"\n" + u"serverFile：" + serverFile, platform::vbOKOnly,
                                 u"Veldra");
    }
    if (!failure.empty()) return vb::Variant(failure);
    return vb::Variant(true);
}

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
