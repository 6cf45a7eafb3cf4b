// The assistant's MyFtp: the client's operations, and the hand-off of transfers to the
// maker's FTP program ("Gosmark.exe" in C:\.zolv), which reads its orders from the section
// "ftp操作" of C:\.zolv\zolv.ini, with the fixed bundles of files the customs workbooks need.
#pragma once

#include <cstdint>

#include "lib/net/my_ftp.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class AssistantFtp : public MyFtp {
public:
    AssistantFtp();

    // Hands one transfer to the FTP program and waits until it has ended: the files
    // `str_arr_filename` (one name or a list) between `LocalPath` and `serverPath` (each given
    // its final "\" and "/" in the caller's variable), 1 download, 2 upload. With
    // `dll文件改名` the library file "Veldra.dll" lands locally as "新版本Veldra.dll"; with
    // `中文转码` a name holding Chinese characters travels Base64-encoded (extension kept).
    // The order is written as the seven keys server, user, passwd, port, localpath,
    // remotepath (the full paths joined with ",") and ftp调用模块; the password stays in the
    // file only while the program runs. A path holding "," or a line break (the program
    // could not tell it from two), or a line break in the account, is refused: nothing is
    // written or run, and the answer is False. Otherwise Empty.
    vb::Variant ftp_文件上传下载(vb::String& LocalPath, const vb::Variant& str_arr_filename, vb::String& serverPath,
                               int16_t 下载文件1上传文件2, bool 中文转码, vb::StringView server, vb::StringView user,
                               vb::StringView passwd, int32_t port, bool dll文件改名);

    // Downloads a bundle (1 the library's three files, 2 the newest base-data workbook of
    // C:\.zolv, 3-5 the import templates, 6 the base update program) from the server's root
    // into `LocalPath` (empty: the folder of the host's ThisWorkbook), waits up to 10 s for
    // its watched file (the library file under the name it was handed off with) to pass the
    // bundle's size, and answers whether that file is there. A workbook of the bundle is then
    // opened when `打开1不打开2` is 1. A bundle without files hands off nothing: False.
    vb::Variant ftp_通关必备文件下载(vb::String& LocalPath, int16_t dll文件1基础数据表2报关模版3转关模版4核注清单模版5基础更新exe6,
                                   int16_t 打开1不打开2 = 2, bool dll文件改名 = false);

    // Uploads a bundle from `LocalPath`, or when that is empty from the folder of code
    // `路径...`: 1 the release root (the setting ReleaseRootFolder), 2 its
    // "对外发布程序\程序部署", 3 D:\Chrome下载, 4 the desktop, 5 folder 2's "Veldra",
    // 8 C:\.zolv; codes 1, 2 and 5 have none while the setting is empty, and without a
    // folder or files nothing is handed off. Empty.
    vb::Variant ftp_通关常用文件上传(vb::String& LocalPath, int16_t dll文件1基础数据表2报关模版3转关模版4核注清单模版5基础更新exe6,
                                   int16_t 路径_通关自动化1程序部署2chrome下载3桌面4dll存档5_zolv8);
};

}  // namespace qm
