// The workbooks part of MyClass's check members: the spreadsheet host's open workbooks and
// the maker's helper programs that stand beside its workbook. One process-wide instance,
// myClassWorkbooks(); the check that makes sure of a workbook, fetching it when missing, is
// set-up work (MyClassSetup::get工作簿名校验模块), and the check's other members are in
// check/my_class_check.h.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassWorkbooks {
public:
    MyClassWorkbooks() = default;
    MyClassWorkbooks(const MyClassWorkbooks&) = delete;
    MyClassWorkbooks& operator=(const MyClassWorkbooks&) = delete;

    // Starts helper program 1 "Wendlow.exe", 2 "Gosmark.exe", 3 "Hobvane.exe", 4 "Dravik.exe"
    // or 5 "Ornivel.exe" from `path` (given one trailing backslash, in the caller's variable),
    // else from the folder of the host's ThisWorkbook, and waits until it ends: true. A
    // program found in neither place, or a code outside 1 to 5, logs "<full name>：程序不存在！"
    // and answers false.
    bool open_python程序(int16_t 添加水印1ftp操作2RPA操作3选择区域截图4matplotlib作图5, vb::String& path);
    // The host's open workbooks: mode 1 their names (from 0; without those containing
    // `排除文本` when it is given; a list of one empty text when none is left), 11 the names
    // matching `wb` under MatchType `No` (one empty text when none), 2 whether any matches.
    // Other modes Empty.
    vb::Variant get当前打开工作簿名(int16_t 返所有数组1_返wb判断数组11_返验证是否通过2, vb::StringView wb = u"",
                                   int16_t No = 2, vb::StringView 排除文本 = u"");
    // Opens the workbook `path` + `wb` (an empty `wb`: `path` is the file, and `wb` becomes its
    // name) in the host, in the foreground (`No` 1) or by binding its file name (any other
    // `No`), and waits up to `wait_time` seconds until its first sheet can be read; the host
    // is quiet meanwhile and in normal mode afterwards.
    bool wait_工作簿打开完成(vb::String& path, vb::String& wb, int16_t wait_time = 8, int32_t No = 1);
};

// The one process-wide instance, created on first use.
MyClassWorkbooks& myClassWorkbooks();

}  // namespace qm
