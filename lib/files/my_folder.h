// MyFolder: paths, folder listings, the newest file by the digits in its name, copies,
// moves and deletes, zip extraction, file information and waits for files, and the
// file-name tokens. One process-wide instance, myFolder().
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyFolder {
public:
    MyFolder() = default;
    MyFolder(const MyFolder&) = delete;
    MyFolder& operator=(const MyFolder&) = delete;

    // ---- Paths, listings, newest file, copies, zip, information, waits ----
    //
    // Paths are Windows text. Every member goes on past a failing step and reports through
    // its result only; none raises. A path parameter taken by reference gets the trailing
    // backslash the member adds; the overloads taking a temporary behave the same without
    // a caller's variable to write to.

    // The text `app` holds when no program is to be put in front of a path: the file is
    // started through its association.
    static constexpr const char16_t* kNoApp = u"excel.exe or wps.exe等";

    // Mode 1: `path` ends with exactly one added "\" (the empty path becomes "\"); mode 2:
    // one final "\" is removed; other modes change nothing. The caller's variable holds
    // the result too.
    vb::String get_path尾_斜杠处理(vb::String& path, int16_t 留斜杠1去斜杠2 = 1);
    vb::String get_path尾_斜杠处理(vb::String&& path, int16_t 留斜杠1去斜杠2 = 1);

    bool isFile(vb::StringView fullpath);
    bool isFolder(vb::StringView fullpath);
    // A file or a folder exists there.
    bool isTrue(vb::StringView fullpath);
    // "file", "folder", or False when nothing is there.
    vb::Variant isFilefolder(vb::StringView fullpath);

    // Path pieces by mode, after one final "\" is removed from the caller's `fullpath`:
    // 1 the path `num` levels up with a final "\"; 2 / 3 the path up to the last part that
    // contains / equals `text` (case-sensitive) with a final "\", the caller's variable cut
    // to it (emptied when nothing matches, and the result then Empty); 4 the 0-based list
    // of parts; 5 the last part. Other modes: Empty.
    vb::Variant get_路径文本处理(vb::Variant& fullpath, int16_t num = 1, vb::StringView text = u"",
                                 int16_t 向上num级1至模糊text2至精确text3_路径分解数组4尾项路径名5 = 1);
    vb::Variant get_路径文本处理(vb::Variant&& fullpath, int16_t num = 1, vb::StringView text = u"",
                                 int16_t 向上num级1至模糊text2至精确text3_路径分解数组4尾项路径名5 = 1);

    // The command text for `path` joined with `Name`, then " " and `param`, with `app` and
    // " " in front unless `app` is kNoApp. Nothing is quoted: the text is for showing and
    // comparing, and nothing runs it (open_Application hands the launcher the pieces).
    vb::String get_fullPathName(vb::StringView path = u"", vb::StringView Name = u"",
                                vb::StringView param = u"", vb::StringView app = kNoApp);

    // Polls every 100 ms, handling window messages, until a file or folder exists at the
    // watched path (mode 1) or nothing does (other modes): `path`, or `path` with a final
    // "\" (written back) and `str_name`. False once the clock has passed now + `wait_time`
    // seconds.
    bool wait_单文件或文件夹存在(vb::String& path, vb::StringView str_name = u"", int16_t wait_time = 30,
                                 int16_t 等待存在1等待不存在2 = 1);
    bool wait_单文件或文件夹存在(vb::String&& path, vb::StringView str_name = u"", int16_t wait_time = 30,
                                 int16_t 等待存在1等待不存在2 = 1);

    // Creates the folder `path` (or `path` "\" `folder_name`, the final "\" written back)
    // with every missing folder above it, waiting up to 3 s for each to appear. With
    // `忽略尾项名称` the last part is a file name and is not created. True when the folder
    // exists at the end.
    bool set_新建文件夹(vb::String& path, vb::StringView folder_name = u"", bool 忽略尾项名称 = false);
    bool set_新建文件夹(vb::String&& path, vb::StringView folder_name = u"", bool 忽略尾项名称 = false);

    // ---- end of the files group ----



    // ---- File-name tokens ----

    // The nine characters Windows forbids in names as "[asc<code>]" tokens (mode 1) or back
    // (2), for a text or each element of a list (a new list from 0); mode 3 returns the
    // table, each character beside its code.
    vb::Variant set_文件名特殊字符处理(const vb::Variant& str_arr, int16_t 处理特殊符号1_解析特殊符号2_查看字符3 = 1);

    // Each name with the part before its last "." in Base64 over its ANSI bytes (1) or
    // decoded (2), the extension kept; a name without "." whole. `nameS` is replaced by the
    // list of names and then by the results, which are also returned.
    vb::Variant get_文件名称编解码(vb::Variant& nameS, int16_t 编码1解码2 = 1);
    vb::Variant get_文件名称编解码(vb::Variant&& nameS, int16_t 编码1解码2 = 1);

    // ---- end of the tokens group ----
};

// The one process-wide instance, created on first use.
MyFolder& myFolder();

}  // namespace qm
