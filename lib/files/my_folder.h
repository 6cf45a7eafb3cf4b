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

    // The entries of one folder (hidden and system ones left out, at most 20,001, in name
    // order ignoring case) as a 0-based list of names (or of full paths): kind 1 all, 2 files,
    // 3 folders, 4 files with their property `str_属性名称` (the pair (names, properties)
    // from 1), 5/6/7 the names containing ".pdf"/".xls"/".doc"; other kinds Empty. `bl`
    // decodes the file-name tokens of the names listed (full paths keep the names as found);
    // `bl2` drops "~$" office temporary files; `text` keeps the names the matcher finds
    // under MatchType `noS` (with `取反` the others). An empty `path` asks for a folder
    // ("请选择文件夹"); cancelled, nothing is listed and `path` stays empty. `path` gets its
    // final "\\". Nothing listed: Empty.
    vb::Variant get_Filelist(vb::String& path, int16_t No2 = 1, vb::StringView str_属性名称 = u"DateCreated",
                             const vb::Variant& text = vb::Variant(), const vb::Variant& noS = vb::Variant(int16_t(2)),
                             bool 返完整路径名 = false, bool 取反 = false, bool bl = false, bool bl2 = true);
    vb::Variant get_Filelist(vb::String&& path, int16_t No2 = 1, vb::StringView str_属性名称 = u"DateCreated",
                             const vb::Variant& text = vb::Variant(), const vb::Variant& noS = vb::Variant(int16_t(2)),
                             bool 返完整路径名 = false, bool 取反 = false, bool bl = false, bool bl2 = true);

    // The first file (1) or folder (2) below `path` whose name equals (1) or contains (2)
    // `Name`, case-sensitive, searched level by level; names with "." are never searched as
    // folders. (1 to 4): the name, its folder with a final "\\", Empty, Empty; all Empty
    // when nothing is found.
    vb::Variant get_find_FileFolder(vb::String& path, vb::StringView Name, int16_t 查找文件1查找文件夹2 = 1,
                                    int16_t 精确匹配1模糊匹配2 = 1);
    vb::Variant get_find_FileFolder(vb::String&& path, vb::StringView Name, int16_t 查找文件1查找文件夹2 = 1,
                                    int16_t 精确匹配1模糊匹配2 = 1);

    // Polls every 150 ms until every name (a list, or a text with commas) exists as a file in
    // `path` (its final "\\" written back); False after `wait_time` seconds.
    bool wait_多个文件文件夹同时存在(vb::String& path, const vb::Variant& str_arr_name, int16_t wait_time = 15);
    bool wait_多个文件文件夹同时存在(vb::String&& path, const vb::Variant& str_arr_name, int16_t wait_time = 15);

    // Polls every 150 ms until one of the names (a value, a list, or a table's first column)
    // is there as a file or folder, or as the first entry of `path` whose name contains it:
    // (1 to 3) found, the name or entry found, whether it is a file.
    vb::Variant wait_文件或文件夹存在(vb::String& path, const vb::Variant& str_arr_name, int16_t wait_time = 30);
    vb::Variant wait_文件或文件夹存在(vb::String&& path, const vb::Variant& str_arr_name, int16_t wait_time = 30);

    // The files of `path` (not "~$" ones) whose names the matcher finds for `text` under
    // MatchType `No2`: operation 1 returns them; 2 copies them into the folder `path2` (or
    // the first of them to the file path `path2`), 3 moves them there (never over an
    // existing file), 4 deletes them (not forced), 5 opens the documents among them one by
    // one (other types are passed over). 2 to 4 wait up to 30 s and give True only when every
    // selected file has arrived with its size (and a moved one left its place), or is gone;
    // nothing selected gives False (2, 3) or True (4). `path` gets its final "\\"; `path2`
    // empty becomes `path`, and gets its "\\" when it is a folder.
    vb::Variant set_path下file处理(vb::String& path, vb::StringView text, vb::String& path2, int16_t No = 1,
                                  int16_t No2 = 2);
    vb::Variant set_path下file处理(vb::String&& path = u"D:\\Chrome下载", vb::StringView text = u"",
                                  vb::String&& path2 = u"", int16_t No = 1, int16_t No2 = 2);

    // Copies the files (1) or the subfolders with their content (2) of one folder into
    // another, replacing files of the same names; the target folder is not created.
    void copy_源路径内文件复制到目标路径下(vb::StringView sourceFolderPath, vb::StringView targetFolderPath,
                                            int16_t No = 1);

    // Opens a file or folder as a double click would (the default verb, a normal window),
    // then pauses 200 ms. An empty path does nothing.
    void open_文件文件夹(vb::StringView pathname);

    // Deletes each path (one, a list, or a range's cells) that is a file or a folder, not
    // forced; others are passed over.
    void set_Delete_FileFolder(const vb::Variant& arr_fullpath);

    // The candidate whose digits are the largest (odd rules) or smallest (even rules): the
    // folder's listing (kind `No2`, filtered by `text` under MatchType `No4`, "~$" files
    // dropped with `bl2`) or, when given, the list `arr1D` filtered the same way. Rules:
    // 1/2 the first 8 digits, 3/4 the first `item` digits, 5/6 the first run of digits, 7/8
    // `item` digits at the start, 9/10 `item` digits at the end; the first of equal values
    // wins and a name without digits counts as 0. `No3` 1: a chosen name without digits
    // gives "". Result `No5`: 1 the name, 2 `path` (given its final "\\") and the name
    // (Empty for none), 3 the digits. A rule outside 1 to 10 gives the empty result.
    vb::Variant get_文件名_按日期数字判断(vb::String& path, vb::StringView text = u"Ubrenta商品归类软件",
                                        const vb::Variant& No = vb::Variant(int16_t(3)), int16_t No2 = 2,
                                        int16_t No3 = 2, bool bl2 = true, int16_t No4 = 2, int32_t No5 = 1,
                                        const vb::Variant& arr1D = vb::Variant::missing(), int32_t item = 4);
    vb::Variant get_文件名_按日期数字判断(vb::String&& path = u"C:\\.zolv", vb::StringView text = u"Ubrenta商品归类软件",
                                        const vb::Variant& No = vb::Variant(int16_t(3)), int16_t No2 = 2,
                                        int16_t No3 = 2, bool bl2 = true, int16_t No4 = 2, int32_t No5 = 1,
                                        const vb::Variant& arr1D = vb::Variant::missing(), int32_t item = 4);

    // Extracts each source (an archive, or every file of a folder whose name contains
    // ".zip") into its target folder, created first: one target for all (a text, or missing:
    // then the folder of the first source, written into `Target`) or a list of targets by
    // position. Entries replace existing files; an archive that cannot be read, or one with
    // an entry that could land outside the target, writes nothing. Empty.
    vb::Variant Zip_抽取文件(const vb::Variant& Source, vb::Variant& Target);
    vb::Variant Zip_抽取文件(const vb::Variant& Source, vb::Variant&& Target = vb::Variant::missing());

    // The top-level items of an archive in the order they first appear in it: (0 to 3) the
    // names, the paths (the archive's path, "\\" and the name), whether each is a folder,
    // whether each is a shortcut (".lnk"). Lists without elements when it cannot be read.
    vb::Variant zip_获取包内文件信息(vb::StringView pathname);

    // A file's properties (1 to 13: created, modified, the size in KB as "#,##0.00" and
    // "Kb", type, attributes, name, drive, parent folder, path, accessed, short name, short
    // path, size in bytes), or False when no file is there. With `Name`, `path` gets its
    // final "\\".
    vb::Variant get_File信息(vb::String& path, vb::StringView Name = u"");
    vb::Variant get_File信息(vb::String&& path, vb::StringView Name = u"");
    // A folder's properties (1 to 14: as for a file, 3 the size as "<MB>M" above 1 MB,
    // "<KB>K" above 1 KB, else bytes; 9 the path one level up and "\\"; 13 whether it is a
    // drive's root; 14 the drive's root), or False. `fullpath` gets its final "\\".
    vb::Variant get_Folder信息(vb::String& fullpath);
    vb::Variant get_Folder信息(vb::String&& fullpath);

    // Sizes in a unit (1 B, 2 KB, 3 MB, 4 GB; 5 the largest in which the size is below
    // 1024, GB for 1 TB and more), rounded to two decimals half to even and shown "0.00###"
    // (bytes as plain numbers), with " " and the unit when `bl`. A 0-based list, or written
    // into `num_file` (ByVal1ByRef2 2).
    vb::Variant get_文件大小换算(vb::Variant& num_file, int16_t 传入_B1_KB2_MB3_GB4 = 1,
                                 int16_t 换成_B1_KB2_MB3_GB4_自动5 = 3, int16_t ByVal1ByRef2 = 1, bool bl = false);
    vb::Variant get_文件大小换算(vb::Variant&& num_file, int16_t 传入_B1_KB2_MB3_GB4 = 1,
                                 int16_t 换成_B1_KB2_MB3_GB4_自动5 = 3, int16_t ByVal1ByRef2 = 1, bool bl = false);
    // The sizes of files (names joined to the folder `arr_path`, to the folders of a list by
    // position, or full paths) in a unit: the list (1) or their total (otherwise).
    vb::Variant get_File大小(const vb::Variant& arr_path, const vb::Variant& nameS, int16_t 换成_B1_KB2_MB3_GB4 = 3,
                             const vb::Variant& 返一维数组1_返总和2 = vb::Variant::missing());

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
