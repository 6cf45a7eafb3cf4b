// The write and read core of the INI routines that name sections by short codes. The
// assistant's members and the COM library's share it, each with its own table of sections
// and its own rules for what a short value list and mode 2 mean.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::ini {

// A section known by a code: the code a caller passes, the section's name in the file, and
// its keys as one comma-joined text (the keys mode 2 uses).
struct Section {
    vb::StringView code;
    vb::StringView name;
    vb::StringView keys;
};

// The PDF helper's section, the same in both programs' tables.
inline constexpr Section kWendlow{
    u"1", u"Wendlow",
    u"pdf水印名称-纵向,pdf水印名称-横向,pdf文件路径,pdf文件名称,文件含关键字才添加,旋转角度,"
    u"文件含关键字才旋转,程序路径,调用模块,调用模块说明,处理结果,合并分割pdf_源文件名,"
    u"合并分割pdf_生成文件名,password"};

struct Form {
    std::span<const Section> sections;
    // Whether a write creates the file's folders first.
    bool createFolders = false;
    // Mode 2 for a section outside the table: clear the keys given (true) or write nothing.
    bool clearGivenKeysOfOtherSections = false;
    // A key with no value at its position: written with "" (true) or left as the file has it.
    bool emptyValueForMissing = false;
};

// The table row of a code, or nullptr.
const Section* findSection(const Form& form, vb::StringView code);

// Writes each key of `keys` (a vector) with the value at the same position of `values`
// (mode 1) or with "" (mode 2, where a known section's own key list replaces `keys`) into
// the section named by `code` ("zolv" in `pathname` is C:\.zolv\zolv.ini, written back).
// Empty keys are skipped, and so is every line that would change the file's structure.
// Returns (1 To 2) of the key vector used and `values`.
vb::Variant write(const Form& form, vb::StringView code, vb::Variant keys, const vb::Variant& values,
                  vb::String& pathname, int16_t mode);

// The whole value of each key (mode 2: of a known section's key list), `ifNO` for a
// missing key, section or file, NULs removed. Returns (1 To 2) of the key vector used and
// the values from 0.
vb::Variant read(const Form& form, vb::StringView code, vb::Variant keys, vb::String& pathname,
                 vb::StringView ifNO, int16_t mode);

}  // namespace qm::ini
