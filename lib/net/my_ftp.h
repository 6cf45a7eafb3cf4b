// MyFtp: a thin FTP client over the FTP seam (platform/ftp.h), one connection at a time.
// Both programs carry it: the assistant with one process-wide connection handle shared by
// all its objects, the library with the handle in MyDll's property hConnection, its default
// server and account for empty arguments, and its own list maker. Those differences are the
// options; the operations are one.
//
// Every operation continues past failures and answers its failure value (0, False, -1, -2,
// an empty text or the text "False"); a failed step leaves its description in
// lastErrorText(). No operation connects by itself.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

struct MyFtpOptions {
    // The connection handle: the assistant's process-wide variable, or the library's
    // hConnection. Must outlive the object.
    int32_t* connection = nullptr;
    // Fills empty server, user or password (in the caller's variables) with the library's
    // defaults; not set in the assistant.
    std::function<void(vb::String& server, vb::String& user, vb::String& passwd)> defaults;
    // Turns a value (one text or a list) into a one-dimensional list; not set: the array
    // library's get_取一维simple (index 1, automatic row or column, one-dimensional, by
    // value).
    std::function<vb::Variant(vb::Variant&)> toList;
};

class MyFtp {
public:
    explicit MyFtp(MyFtpOptions options);

    // Mode 1: the current connection when there is one, else as 2. Mode 2 (and any mode but
    // 1 and 3): closes the current connection and opens a new one, in active mode; 0 when
    // that fails. Mode 3: closes, answers 0. Answers the handle as a Long.
    vb::Variant ftp_Connection(vb::String& server, vb::String& user, vb::String& passwd, int32_t& port,
                               int16_t 自动1新开2关闭3 = 2);
    // Closes the connection; the handle becomes 0. Harmless without one. Empty.
    vb::Variant CloseConnection();

    // The entries of `path` (made absolute with "/" in the caller's variable; empty: the
    // current folder): an array (1 to 2) of the names and the sizes ("1.50kB", "" for a
    // folder), both from 0, in the server's order; the text "False" for an empty folder or
    // a failed search. At most kListCap entries are filled.
    vb::Variant ftp_文件目录列表(vb::String& path);
    static constexpr int32_t kListCap = 100001;

    // One operation over a list: 1 set the current folder (the whole value as one text),
    // 2 the current folder (element 0), 3 create folders, 4 remove folders, 5 delete files
    // (a leading "\" dropped), 6 file sizes (-1 missing, -2 failure), 7 rename element i to
    // element i of `newName`. An array from 0 to the list's upper bound, one result per
    // element; other modes leave it empty.
    vb::Variant ftp_综合处理(vb::Variant& str_arr, vb::Variant& newName, int16_t mode = 1);

    vb::Variant ftp_SetFTPDirectory(vb::StringView sDir);
    vb::String ftp_GetFTPDirectory();
    bool CreateFTPDirectory(vb::StringView sDirectory);
    bool RemoveFTPDirectory(vb::StringView sDirectory);
    // Drops a leading "\" (in the caller's variable) first.
    bool DeleteFTPFile(vb::String& sRemote);
    // The size in bytes; -1 when the file is not found; -2 on any other failure and for a
    // size of 2 GiB or more, which a Long cannot hold.
    int32_t GetFTPFileSize(vb::StringView sFile);
    bool RenameFTPFile(vb::StringView sExisting, vb::StringView sNewName);

    // The description of the last failed step: its name, " error code: ", the number,
    // " Message: " and the error's text (for 12003 the server's reply) padded with blanks to
    // 2048 characters. Empty until a step failed; connects leave none.
    const vb::String& lastErrorText() const { return lastError_; }

private:
    uint32_t handle() const;
    void noteFailure(vb::StringView step, uint32_t code, vb::StringView reply);
    int64_t fileSize(vb::StringView name, bool noteErrors);
    vb::Variant listOf(vb::Variant& value);

    MyFtpOptions options_;
    vb::String lastError_;
};

// The assistant's connection handle, shared by all its MyFtp objects.
int32_t& assistantFtpConnection();

}  // namespace qm
