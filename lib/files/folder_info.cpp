// File and folder information and sizes of MyFolder.
#include <cmath>

#include "lib/array/my_array.h"
#include "lib/files/folder_internal.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_folder.h"
#include "platform/files.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// Unit names by power of 1024, index 0 to 3, read by get_文件大小换算.
constexpr const char16_t* kUnits[] = {u"B", u"KB", u"MB", u"GB"};

// Two decimals, halves to even, shown with at least two.
vb::String sizeText(double v) { return vb::Format(vb::Round(vb::Variant(v), 2), u"0.00###"); }

// Each wanted property is read and stored under vb::resume on its own. A property that cannot be
// read leaves its slot empty while the rest are filled.
void setProperties(vb::Array& info, const platform::DirEntry& e, const vb::String& path,
                   std::initializer_list<std::pair<int32_t, const char16_t*>> wanted) {
    for (const auto& item : wanted)
        vb::resume([&] { info.set(item.first, folder_detail::property(e, path, item.second)); });
}

}  // namespace

// Returns false unless the path, or path plus Name with a backslash ensured on path, is a file.
// Otherwise slots 1 to 13 hold its properties.
vb::Variant MyFolder::get_File信息(vb::String& path, vb::StringView Name) {
    if (!Name.empty()) get_path尾_斜杠处理(path, 1);
    const vb::String file = Name.empty() ? path : path + vb::String(Name);
    if (!isFile(file)) return vb::Variant(false);
    const auto e = platform::entryInfo(file);
    if (!e) return vb::Variant(false);
    vb::Array info(vb::vbVariant, {vb::Bound{1, 13}});
    setProperties(info, *e, file,
                  {{1, u"DateCreated"}, {2, u"DateLastModified"}, {4, u"Type"}, {5, u"Attributes"}, {6, u"Name"},
                   {7, u"Drive"}, {8, u"ParentFolder"}, {9, u"Path"}, {10, u"DateLastAccessed"}, {11, u"ShortName"},
                   {12, u"ShortPath"}, {13, u"Size"}});
    // Slot 3 is the size in KB with grouping and two decimals: 1536 bytes gives "1.50Kb".
    vb::resume([&] { info.set(3, vb::Variant(vb::Format(vb::Variant(double(e->size) / 1024), u"#,##0.00") + u"Kb")); });
    return info;
}

vb::Variant MyFolder::get_File信息(vb::String&& path, vb::StringView Name) { return get_File信息(path, Name); }

// fullpath gets a trailing backslash in the caller's variable. The entry is read from a copy
// without it, except for a three-character root such as "C:\", which is kept whole.
vb::Variant MyFolder::get_Folder信息(vb::String& fullpath) {
    get_path尾_斜杠处理(fullpath, 1);
    if (!isFolder(fullpath)) return vb::Variant(false);
    vb::String bare = fullpath;
    if (bare.size() > 3) bare.pop_back();
    const auto e = platform::entryInfo(bare);
    if (!e) return vb::Variant(false);
    vb::Array info(vb::vbVariant, {vb::Bound{1, 14}});
    setProperties(info, *e, bare,
                  {{1, u"DateCreated"}, {2, u"DateLastModified"}, {4, u"Type"}, {5, u"Attributes"}, {6, u"Name"},
                   {7, u"Drive"}, {8, u"ParentFolder"}, {10, u"DateLastAccessed"}, {11, u"ShortName"},
                   {12, u"ShortPath"}});
    const uint64_t size = platform::folderSize(bare);
    // Above 1 MB the size is in MB, rounded to two decimals, with "M". Above 1 KB it is in whole
    // KB with "K", because the integer division drops the rest: 3000 gives "2K". Otherwise it is
    // the byte count as a number.
    if (size > 1048576)
        info.set(3, vb::Variant(vb::CStr(vb::Round(vb::Variant(double(size) / 1048576), 2)) + u"M"));
    else if (size > 1024)
        info.set(3, vb::Variant(vb::CStr(vb::Variant(double(size / 1024))) + u"K"));
    else
        info.set(3, vb::Variant(double(size)));
    vb::resume([&] {
        info.set(9, vb::Variant(vb::TextOf(get_路径文本处理(vb::Variant(fullpath), 1, u"", 1)) + u"\\"));
    });
    const vb::String drive = folder_detail::driveOf(bare);
    vb::String own = bare;
    while (!own.empty() && own.back() == u'\\') own.pop_back();
    // Slot 13 is true when the folder is its own drive, compared without case once trailing
    // backslashes are gone. Slot 14 is the drive with a backslash.
    info.set(13, vb::Variant(!drive.empty() && vb::upperCased(own) == vb::upperCased(drive)));
    info.set(14, vb::Variant(drive + u"\\"));
    return info;
}

vb::Variant MyFolder::get_Folder信息(vb::String&& fullpath) { return get_Folder信息(fullpath); }

// Converts each element of the flattened input from unit in (1 B, 2 KB, 3 MB, 4 GB) to unit out.
// With ByVal1ByRef2 equal to 2, the list replaces num_file and Empty is returned.
vb::Variant MyFolder::get_文件大小换算(vb::Variant& num_file, int16_t in, int16_t out, int16_t ByVal1ByRef2, bool bl) {
    vb::Variant list;
    vb::resume([&] { list = myArray().get_取一维simple(vb::Variant(num_file), 1, 3, 1, 1); });
    std::vector<vb::Variant> results;
    if (list.isArray() && list.array().dims() == 1) {
        const vb::Array& a = list.array();
        for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
            vb::Variant r;
            vb::resume([&] {
                // For example, 1536 with in 2 gives 1536 × 1024 = 1572864 bytes. With out 5, k
                // climbs to 2, giving "1.50" with unit "MB".
                const double bytes = vb::CDbl(a.get(i)) * std::pow(1024.0, in - 1);
                vb::String unit;
                if (out == 1) {
                    r = vb::Variant(bytes);
                    unit = u"B";
                } else if (out == 5) {
                    // Sizes of 1 TB and more stay in GB.
                    int k = 0;
                    while (k < 3 && bytes / std::pow(1024.0, k) >= 1024) ++k;
                    r = vb::Variant(sizeText(bytes / std::pow(1024.0, k)));
                    unit = kUnits[k];
                } else {
                    // A unit name is set only for out 2 to 4, the ones kUnits can index by out -
                    // 1.
                    r = vb::Variant(sizeText(bytes / std::pow(1024.0, out - 1)));
                    if (out >= 2 && out <= 4) unit = kUnits[out - 1];
                }
                // bl appends the unit after a space, as in "1.50 MB". A result left empty by a
                // failed conversion stays empty.
                if (bl && !r.isEmpty()) r = vb::Variant(vb::CStr(r) + u" " + unit);
            });
            results.push_back(std::move(r));
        }
    }
    vb::Variant result = vb::Array::vector(std::move(results));
    if (ByVal1ByRef2 == 2) {
        num_file = result;
        return {};
    }
    return result;
}

vb::Variant MyFolder::get_文件大小换算(vb::Variant&& num_file, int16_t in, int16_t out, int16_t ByVal1ByRef2, bool bl) {
    return get_文件大小换算(num_file, in, out, ByVal1ByRef2, bl);
}

// Pairs name i with folder i when arr_path is a list, or puts one folder before every name. Each
// existing file's size goes through get_文件大小换算 in the chosen unit, and a missing file gives Empty.
// The list is returned when 返一维数组1_返总和2 is 1; otherwise mySum函数 totals it.
vb::Variant MyFolder::get_File大小(const vb::Variant& arr_path, const vb::Variant& nameS, int16_t unit,
                                 const vb::Variant& 返一维数组1_返总和2) {
    vb::Variant names;
    vb::resume([&] { names = kj::GetSimpleArray1D(vb::Variant(nameS), 1, 2, 1, 1); });
    if (!names.isArray()) return {};
    if (arr_path.isArray()) {
        vb::Array& a = names.arrayMut();
        for (int32_t i = a.lbound(); i <= a.ubound(); ++i)
            vb::resume([&] {
                vb::String folder = vb::CStr(arr_path.array().get(i));
                a.set(i, vb::Variant(get_path尾_斜杠处理(folder, 1) + vb::CStr(a.get(i))));
            });
    } else if (!vb::TextOf(arr_path).empty()) {
        vb::resume([&] {
            vb::String folder = vb::CStr(arr_path);
            vb::Variant front(get_path尾_斜杠处理(folder, 1));
            myArray().arr某列清空或赋值(names, 1, front, 3, 1, 2);
        });
    }
    std::vector<vb::Variant> sizes;
    const vb::Array& a = names.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
        vb::Variant s;
        vb::resume([&] {
            const vb::String p = vb::CStr(a.get(i));
            if (!isFile(p)) return;
            const auto e = platform::entryInfo(p);
            if (!e) return;
            // The size is converted alone, so element 0 of the returned list is its value.
            s = get_文件大小换算(vb::Variant(double(e->size)), 1, unit, 1, false).array().get(0);
        });
        sizes.push_back(std::move(s));
    }
    const vb::Variant list = vb::Array::vector(std::move(sizes));
    bool asList = false;
    vb::resume([&] { asList = !返一维数组1_返总和2.isMissing() && vb::CLng(返一维数组1_返总和2) == 1; });
    if (asList) return list;
    return myArray().mySum函数(list, 1, 1);
}

}  // namespace qm
