// The newest file by the digits in its name.
#include <algorithm>

#include "lib/array/my_array.h"
#include "lib/condition/my_regexp.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "platform/files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The pattern of a digit rule; empty for a code outside 1 to 10.
vb::String rulePattern(int16_t rule, int32_t item) {
    // item is the digit count used by rules 3, 4 and 7 to 10; rules 1, 2, 5 and 6 ignore it.
    const vb::String n = vb::fromUtf8(std::to_string(item));
    // Rules come in pairs sharing one pattern. An odd rule takes the largest number found and an
    // even rule the smallest, through rule % 2 below.
    switch (rule) {
        case 1: case 2: return u"[0-9]{8}";
        case 3: case 4: return u"[0-9]{" + n + u"}";
        case 5: case 6: return u"[0-9]+";
        case 7: case 8: return u"^[0-9]{" + n + u"}";
        case 9: case 10: return u"[0-9]{" + n + u"}$";
        default: return {};
    }
}


}  // namespace

// Chooses one name by the digits it holds. The candidates are the get_Filelist listing of `path`
// filtered by `text`, or arr1D filtered the same way when it is given. Each candidate's value is
// the first match of the rule's pattern. The largest or smallest value decides, and on a tie the
// first candidate wins. No5 selects the result: 1 the name, 2 the full path, 3 the matched digits.
vb::Variant MyFolder::get_文件名_按日期数字判断(vb::String& path, vb::StringView text, const vb::Variant& No,
                                             int16_t No2, int16_t No3, bool bl2, int16_t No4, int32_t No5,
                                             const vb::Variant& arr1D, int32_t item) {
    int16_t rule = 0;
    // If No cannot be converted, rule stays 0, which has no pattern.
    vb::resume([&] { rule = vb::CInt(No); });
    const vb::String pattern = rulePattern(rule, item);

    vb::Variant candidates;
    if (myClassFiles().is_Missing(arr1D) || (arr1D.isString() && arr1D.str().empty())) {
        // Bare names with no decoding are listed, so for No5 2 they can be joined to `path`.
        candidates = get_Filelist(path, No2, u"DateCreated", vb::Variant(vb::String(text)), vb::Variant(No4), false,
                                  false, false, bl2);
    } else {
        vb::resume([&] {
            // A copy is filtered so the caller's arr1D stays as it was; element 1 of the result
            // holds the kept names.
            vb::Variant list = arr1D;
            candidates = kj::FilterRowsByKeys(list, vb::Variant(vb::String(text)), 1, No4, 1, false, 2, 0).array().get(1);
        });
    }
    // The digit rule decides nothing outside 1 to 10: the empty result.
    if (pattern.empty()) return No5 == 1 ? vb::Variant(u"") : vb::Variant();

    std::vector<vb::Variant> values;
    // A candidates value that is not an array, such as Empty when nothing passed the filter,
    // yields no candidates.
    const int32_t last = candidates.isArray() ? candidates.array().ubound() : -1;
    for (int32_t i = 0; i <= last; ++i) {
        vb::Variant v;
        vb::resume([&] {
            RegExp& re = reg12();
            re.setPattern(pattern);
            const auto m = re.execute(vb::TextOf(candidates.array().get(i)));
            // A name with no match keeps an Empty value. Under an even rule that Empty can be
            // chosen as the smallest, as "pkg.exe" is under rule 2.
            if (!m.empty()) v = vb::Variant(m.front().value);
        });
        values.push_back(v);
    }
    // A single Empty value keeps values[chosen] readable when there are no candidates.
    if (values.empty()) values.emplace_back();
    int32_t chosen = 0;
    vb::resume([&] {
        // The call returns the 0-based position of the chosen value; if it fails, the position
        // stays 0. Example: values 20240101, 20240315 and Empty under rule 1 give position 1,
        // which is "pkg_20240315.exe".
        chosen = vb::CLng(myArray().myMaxMinSum函数(vb::Array::vector(values), rule % 2 ? 1 : 2, 2));
    });
    vb::String name;
    if (last >= 0) name = vb::valueOr([&] { return vb::TextOf(candidates.array().get(chosen)); }, vb::String());
    // No3 = 1 rejects a choice that held no digits and gives the empty name instead.
    if (No3 == 1 && values[size_t(chosen)].isEmpty()) name.clear();
    switch (No5) {
        case 1: return vb::Variant(name);
        case 2:
            // The backslash is added only here, so path + name forms a full path.
            get_path尾_斜杠处理(path, 1);
            return name.empty() ? vb::Variant() : vb::Variant(path + name);
        case 3: return values[size_t(chosen)];
        default: return {};
    }
}

vb::Variant MyFolder::get_文件名_按日期数字判断(vb::String&& path, vb::StringView text, const vb::Variant& No,
                                             int16_t No2, int16_t No3, bool bl2, int16_t No4, int32_t No5,
                                             const vb::Variant& arr1D, int32_t item) {
    return get_文件名_按日期数字判断(path, text, No, No2, No3, bl2, No4, No5, arr1D, item);
}

// Returns the newest files in `folder` whose names match `pattern`. With a nonzero dateRule it
// hands off to the digit rule, over files only and without "~$" names, and returns a single name
// or full path. With rule 0 it returns the whole filtered listing sorted by creation time, newest
// first.
vb::Variant kj::GetNewestFile(const vb::String& folder, const vb::String& pattern, int16_t listKind,
                              const vb::Variant& matchMode, bool fullPath, int32_t dateRule) {
    int16_t mode = 2;
    // If matchMode cannot be converted, mode stays 2.
    vb::resume([&] { mode = vb::CInt(matchMode); });
    vb::String path = folder;
    if (dateRule != 0)
        return myFolder().get_文件名_按日期数字判断(path, pattern, vb::Variant(dateRule), 2, 2, true, mode,
                                                   fullPath ? 2 : 1, vb::Variant::missing(), 4);
    // get_Filelist adds the trailing backslash to `path`, and the path + shown below relies on it.
    vb::Variant list = myFolder().get_Filelist(path, listKind, u"DateCreated", vb::Variant(pattern), matchMode,
                                                fullPath, false, false, true);
    if (!list.isArray()) return list;
    // Callers take element 0 as the newest: newest creation first, the listing's name order
    // for equal times.
    std::vector<std::pair<int64_t, vb::Variant>> items;
    const vb::Array& a = list.array();
    for (int32_t i = 0; i <= a.ubound(); ++i) {
        const vb::String shown = vb::TextOf(a.get(i));
        const auto e = platform::entryInfo(fullPath ? shown : path + shown);
        // An entry whose info cannot be read gets time 0 and sorts last.
        items.emplace_back(e ? e->createdTicks : 0, a.get(i));
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<vb::Variant> out;
    for (auto& it : items) out.push_back(std::move(it.second));
    return vb::Array::vector(std::move(out));
}

}  // namespace qm
