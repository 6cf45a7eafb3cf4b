/*
 * Puts the platform FTP service behind calls that take strings and Variants. A connection id lives
 * in an int32 slot, by default the process-wide one from assistantFtpConnection, and every
 * operation after ftp_Connection uses the id in that slot. Directory changes, creation, removal,
 * deletion, renaming, size lookup and a listing of names with sizes each map to one platform call,
 * and most failures leave a text in lastError_ through noteFailure, naming the step, the numeric
 * code and the server's reply or the platform's error text, padded to 2048 characters. ftp_综合处理
 * applies one of these operations to a list of names, chosen by mode.
 */
#include "lib/net/my_ftp.h"

#include <cmath>

#include "lib/array/my_array.h"
#include "platform/clock.h"
#include "platform/ftp.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/format.h"

namespace qm {

namespace {

constexpr size_t kErrorTextWidth = 2048;
constexpr uint32_t kConnectDeadlineMs = 30000;

// Cuts the text to kErrorTextWidth characters and pads it with blanks to exactly that width: a
// 10-character text gets 2038 blanks.
vb::String padded(vb::StringView text) {
    vb::String out(text.substr(0, kErrorTextWidth));
    out.resize(kErrorTextWidth, u' ');
    return out;
}

// Kilobytes of 1024 bytes formatted with "0.00": 1536 bytes is 1.5 before formatting, followed by
// "kB".
vb::String sizeText(uint64_t bytes) {
    return vb::Format(vb::Variant(double(bytes) / 1024.0), u"0.00") + u"kB";
}

}  // namespace

// A function-local static, so the whole process shares one id; it starts at 0, which means no
// connection.
int32_t& assistantFtpConnection() {
    static int32_t handle = 0;
    return handle;
}

MyFtp::MyFtp(MyFtpOptions options) : options_(std::move(options)) {
    // An instance given no slot shares the process-wide one, so every such instance sees the same
    // connection.
    if (!options_.connection) options_.connection = &assistantFtpConnection();
}

// The signed id in the slot is read as the platform's unsigned handle.
uint32_t MyFtp::handle() const { return uint32_t(*options_.connection); }

void MyFtp::noteFailure(vb::StringView step, uint32_t code, vb::StringView reply) {
    // For an extended error the server's reply is the message, kept up to 2048 characters; for any
    // other code the platform's error text is used, cut to 256. Either way the result is padded to
    // 2048 characters after "step error code: N Message: ".
    const vb::String message = code == platform::kFtpExtendedError ? vb::String(reply) : platform::ftpErrorText(code);
    lastError_ = vb::String(step) + u" error code: " + vb::fromUtf8(std::to_string(code)) + u" Message: " +
                 padded(vb::StringView(message).substr(0, code == platform::kFtpExtendedError ? kErrorTextWidth : 256));
}

vb::Variant MyFtp::listOf(vb::Variant& value) {
    // A caller-supplied conversion replaces the default one.
    if (options_.toList) return options_.toList(value);
    return myArray().get_取一维simple(value, 1, 3, 1, 1);
}

vb::Variant MyFtp::ftp_Connection(vb::String& server, vb::String& user, vb::String& passwd, int32_t& port,
                                  int16_t 自动1新开2关闭3) {
    int32_t& connection = *options_.connection;
    // Mode 1 reuses an open connection and mode 3 only closes; every other mode, and mode 1 with
    // no connection, opens a new one.
    if (自动1新开2关闭3 == 1 && connection != 0) return vb::Variant(connection);
    if (自动1新开2关闭3 == 3) {
        CloseConnection();
        return vb::Variant(connection);
    }
    // The defaults hook may fill in server, user and password in place before they are used.
    if (options_.defaults) options_.defaults(server, user, passwd);
    // A new connection ends the earlier one: a forgotten one would stay open for the life
    // of the process.
    if (connection != 0) CloseConnection();
    // An out-of-range port returns the slot's id, which is 0 by now because any earlier connection
    // was just closed.
    if (port < 1 || port > 65535) return vb::Variant(connection);
    platform::FtpConnectRequest request;
    request.server = server;
    request.user = user;
    request.password = passwd;
    request.port = uint16_t(port);
    // The server name doubles as the agent string.
    request.agent = server;
    const uint32_t started = platform::waitClock().tick();
    platform::FtpHandle made = 0;
    if (platform::ftp().connect(request, made)) {
        connection = int32_t(made);
        // After a successful connect that took under 30 seconds, pending messages are pumped once.
        if (platform::elapsed(started, platform::waitClock().tick()) < kConnectDeadlineMs)
            platform::waitClock().pumpMessages();
    }
    // The new id, or 0 when the connect failed, since the slot was left at 0.
    return vb::Variant(connection);
}

vb::Variant MyFtp::CloseConnection() {
    int32_t& connection = *options_.connection;
    // The slot is zeroed whatever close returns.
    if (connection != 0) platform::ftp().close(uint32_t(connection));
    connection = 0;
    return {};
}

vb::Variant MyFtp::ftp_文件目录列表(vb::String& path) {
    if (!path.empty()) {
        // A leading slash is added to the caller's own string; a failed directory change is only
        // noted, and the listing still runs in the current directory.
        if (path.front() != u'/') path.insert(path.begin(), u'/');
        ftp_SetFTPDirectory(path);
    }
    platform::FtpHandle search = 0;
    platform::FtpEntry entry;
    const platform::FtpStatus first = platform::ftp().findFirst(handle(), u"*.*", search, entry);
    if (!first) {
        // An empty folder, reported as kFtpNoMoreFiles, gives "False" without noting an error.
        if (first.error != platform::kFtpNoMoreFiles) noteFailure(u"FtpFindFirstFile", first.error, first.reply);
        return vb::Variant(vb::String(u"False"));
    }
    std::vector<vb::Variant> names, sizes;
    int32_t count = 0;
    for (;;) {
        // Entries with empty names are neither kept nor counted.
        if (!entry.name.empty()) {
            // Only the first kListCap entries are kept; folders get an empty size text.
            if (count < kListCap) {
                names.emplace_back(entry.name);
                sizes.emplace_back(entry.folder ? vb::String() : sizeText(entry.size));
            }
            ++count;
        }
        if (!platform::ftp().findNext(search, entry)) break;
    }
    platform::ftp().close(search);
    // A listing whose entries all had empty names also gives "False".
    if (count == 0) return vb::Variant(vb::String(u"False"));
    // Entries beyond the cap are counted but not kept: their slots stay empty.
    names.resize(size_t(count), vb::Variant(vb::String()));
    sizes.resize(size_t(count), vb::Variant(vb::String()));
    // Two elements: the list of names, then the list of sizes, index for index.
    vb::Array result = vb::Array::vector({vb::Variant(vb::Array::stringsOf(std::move(names))),
                                          vb::Variant(vb::Array::stringsOf(std::move(sizes)))},
                                         1);
    return vb::Variant(std::move(result));
}

vb::Variant MyFtp::ftp_综合处理(vb::Variant& str_arr, vb::Variant& newName, int16_t mode) {
    // Only a one-dimensional list has its bounds taken; anything else leaves upper at -1, so
    // results is empty and every mode does nothing.
    const vb::Variant list = listOf(str_arr);
    int32_t lower = 0, upper = -1;
    if (list.isArray() && list.array().dims() == 1) {
        lower = list.array().lbound();
        upper = list.array().ubound();
    }
    vb::Array results(vb::vbVariant, {{0, upper}});
    auto text = [&](int32_t i) -> vb::String {
        const vb::Variant v = list.array().get(i);
        // An element that is itself an array or an object becomes an empty name.
        return v.isArray() || v.isObject() ? vb::String() : vb::CStr(v);
    };
    switch (mode) {
    case 1:
        if (upper >= 0)
            results.set(0, str_arr.isArray() || str_arr.isObject() ? vb::Variant(false)
                                                                   : ftp_SetFTPDirectory(vb::CStr(str_arr)));
        break;
    case 2:
        if (upper >= 0) {
            vb::String folder;
            const platform::FtpStatus st = platform::ftp().getDirectory(handle(), folder);
            if (st) results.set(0, vb::Variant(folder));
            else {
                noteFailure(u"FtpGetCurrentDirectory", st.error, st.reply);
                results.set(0, vb::Variant(false));
            }
        }
        break;
    case 3:
        // Loops start at max(lower, 0) because results begins at index 0; elements below 0 are
        // skipped.
        for (int32_t i = std::max(lower, 0); i <= upper; ++i) results.set(i, vb::Variant(CreateFTPDirectory(text(i))));
        break;
    case 4:
        for (int32_t i = std::max(lower, 0); i <= upper; ++i) results.set(i, vb::Variant(RemoveFTPDirectory(text(i))));
        break;
    case 5:
        for (int32_t i = std::max(lower, 0); i <= upper; ++i) {
            vb::String name = text(i);
            results.set(i, vb::Variant(DeleteFTPFile(name)));
        }
        break;
    case 6:
        for (int32_t i = std::max(lower, 0); i <= upper; ++i) {
            const int64_t size = fileSize(text(i), false);
            // A size that fits in 32 bits is stored as Long, a larger one as Double; -1 marks a
            // missing file and -2 any other failure, and no errors are noted here.
            results.set(i, size >= INT32_MIN && size <= INT32_MAX ? vb::Variant(int32_t(size)) : vb::Variant(double(size)));
        }
        break;
    case 7: {
        const vb::Variant targets = listOf(newName);
        for (int32_t i = std::max(lower, 0); i <= upper; ++i) {
            vb::String to;
            // A name is renamed only when newName's list has an element at the same index; without
            // one the result is False and no rename is tried.
            const bool have = targets.isArray() && targets.array().dims() == 1 && i >= targets.array().lbound() &&
                              i <= targets.array().ubound();
            if (have) {
                const vb::Variant v = targets.array().get(i);
                if (!v.isArray() && !v.isObject()) to = vb::CStr(v);
            }
            results.set(i, vb::Variant(have && RenameFTPFile(text(i), to)));
        }
        break;
    }
    default:
        break;
    }
    return vb::Variant(std::move(results));
}

vb::Variant MyFtp::ftp_SetFTPDirectory(vb::StringView sDir) {
    const platform::FtpStatus st = platform::ftp().setDirectory(handle(), sDir);
    if (!st) noteFailure(u"FtpSetCurrentDirectory", st.error, st.reply);
    return vb::Variant(st.ok());
}

vb::String MyFtp::ftp_GetFTPDirectory() {
    vb::String folder;
    const platform::FtpStatus st = platform::ftp().getDirectory(handle(), folder);
    if (!st) {
        noteFailure(u"FtpGetCurrentDirectory", st.error, st.reply);
        return {};
    }
    return folder;
}

bool MyFtp::CreateFTPDirectory(vb::StringView sDirectory) {
    const platform::FtpStatus st = platform::ftp().createDirectory(handle(), sDirectory);
    if (!st) noteFailure(u"CreateFTPDirectory", st.error, st.reply);
    return st.ok();
}

bool MyFtp::RemoveFTPDirectory(vb::StringView sDirectory) {
    const platform::FtpStatus st = platform::ftp().removeDirectory(handle(), sDirectory);
    if (!st) noteFailure(u"RemoveFTPDirectory", st.error, st.reply);
    return st.ok();
}

bool MyFtp::DeleteFTPFile(vb::String& sRemote) {
    // A leading backslash is dropped from the caller's own string before the delete.
    if (!sRemote.empty() && sRemote.front() == u'\\') sRemote.erase(0, 1);
    const platform::FtpStatus st = platform::ftp().deleteFile(handle(), sRemote);
    if (!st) noteFailure(u"DeleteFTPFile", st.error, st.reply);
    return st.ok();
}

int64_t MyFtp::fileSize(vb::StringView name, bool noteErrors) {
    platform::FtpHandle search = 0;
    platform::FtpEntry entry;
    const platform::FtpStatus st = platform::ftp().findFirst(handle(), name, search, entry);
    if (!st) {
        // -1 means no match, which is not noted as an error; -2 means any other failure.
        if (st.error == platform::kFtpNoMoreFiles) return -1;
        if (noteErrors) noteFailure(u"FtpFindFirstFile", st.error, st.reply);
        return -2;
    }
    // Only the first match's size is taken before the search is closed.
    platform::ftp().close(search);
    return int64_t(entry.size);
}

int32_t MyFtp::GetFTPFileSize(vb::StringView sFile) {
    const int64_t size = fileSize(sFile, true);
    // A size above INT32_MAX becomes -2, the same as a failure; -1 and -2 from fileSize pass
    // through unchanged.
    return size > INT32_MAX ? -2 : int32_t(size);
}

bool MyFtp::RenameFTPFile(vb::StringView sExisting, vb::StringView sNewName) {
    const platform::FtpStatus st = platform::ftp().rename(handle(), sExisting, sNewName);
    if (!st) noteFailure(u"RenameFTPFile", st.error, st.reply);
    return st.ok();
}

}  // namespace qm
