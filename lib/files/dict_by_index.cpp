// A dictionary from one line of a list or table: positions to values, values to positions,
// or both, for the quick lookups of the browser code.
#include <algorithm>
#include <optional>

#include "lib/array/my_array.h"
#include "lib/files/my_class_files.h"
#include "lib/files/text_form.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

// Builds the line first, then adds entries for each element under mode and rule, and finally, when
// value返字符串1_返数组2 is 2, splits each item's text.
Variant MyClassFiles::create_dict_按index(const Variant& arr_range, const Variant& num_arr,
                                          int16_t 指定行1指定列2, int16_t mode, int16_t rule,
                                          int16_t 区分大小写0不区分1, int16_t 修正index,
                                          StringView value拼接符, StringView key拼接符,
                                          int16_t value返字符串1_返数组2) {
    auto dict = vb::Dictionary::create();
    // Set inside resume, so a compare mode the dictionary rejects leaves it as created.
    vb::resume([&] { dict->setCompareMode(区分大小写0不区分1); });

    // The line: the listed key columns joined per row, or one row or column.
    Variant line;
    vb::resume([&] {
        // An array of indexes joins those columns per row with key拼接符; a text with a comma, such
        // as "1,3", is split into that list; anything else is one index, read along the line that
        // 指定行1指定列2 picks.
        const std::optional<String> indexText = num_arr.isArray() ? std::nullopt : textFormOf(num_arr);
        if (num_arr.isArray()) {
            line = myArray().get_取得一维数组_合并多行列(arr_range, num_arr, 2, String(key拼接符));
        } else if (indexText && indexText->find(u',') != String::npos) {
            line = myArray().get_取得一维数组_合并多行列(arr_range, Variant(vb::Split(*indexText, u",")), 2,
                                                      String(key拼接符));
        } else {
            Variant source = arr_range;
            line = myArray().get_取一维simple(source, vb::CLng(num_arr), 指定行1指定列2, 1, 1);
        }
    });
    // Anything but a 1-D array, including a failed read, gives the empty dictionary.
    if (!line.isArray() || line.array().dims() != 1) return Variant(dict);
    const vb::Array& items = line.array();

    // The position is the index plus 修正index: element 0 with 修正index 1 has position 1 and position
    // key "1".
    auto position = [&](int32_t i) { return int32_t(i + 修正index); };
    auto positionKey = [&](int32_t i) { return Variant(vb::CStr(Variant(position(i)))); };
    // The element entry of element i under the duplicate rule.
    auto elementEntry = [&](int32_t i) {
        const std::optional<String> k = textFormOf(items.get(i));
        if (!k) return;  // an element without a text form has no entry
        const Variant key(*k), p(position(i));
        // Rule 1 keeps the first position, rule 2 the last, and rule 3 joins them, so x at 0 and 2
        // gives "0,2"; any other rule adds nothing.
        if (rule == 1) {
            if (!dict->exists(key)) dict->add(key, p);
        } else if (rule == 2) {
            dict->setItem(key, p);
        } else if (rule == 3) {
            if (const Variant* old = dict->find(key))
                dict->setItem(key, Variant(vb::CStr(*old) + String(value拼接符) + vb::CStr(p)));
            else
                dict->add(key, p);
        }
    };
    auto positionEntry = [&](int32_t i, bool onlyWhenAbsent) {
        const Variant key = positionKey(i);
        if (onlyWhenAbsent && dict->exists(key)) return;
        dict->setItem(key, items.get(i));
    };

    // Indexes below 0 are skipped.
    const int32_t first = std::max(0, items.lbound());
    for (int32_t i = first; i <= items.ubound(); ++i) {
        vb::resume([&] {
            if (mode == 1) {
                dict->add(positionKey(i), items.get(i));
            } else if (mode == 2) {
                elementEntry(i);
            } else if (mode == 3 && (rule == 1 || rule == 2)) {
                elementEntry(i);
                // Position keys are texts, so they can meet element keys: for (1, a) under rule 2,
                // element 1 adds "1" with 0, and position 1 later replaces it with "a".
                positionEntry(i, rule == 1);
            } else if (mode == 3 && rule == 3) {
                elementEntry(i);
            }
        });
    }
    // Under rule 3 the position entries come after all element entries, so no element joins its
    // position onto a position entry.
    if (mode == 3 && rule == 3)
        for (int32_t i = first; i <= items.ubound(); ++i) vb::resume([&] { positionEntry(i, false); });

    // With value拼接符 ",", "0,2" becomes the list 0, 2, and a single position 1 becomes a list
    // holding "1".
    if (value返字符串1_返数组2 == 2) {
        const vb::Array keys = dict->keys();
        for (int32_t k = 0; k <= keys.ubound(); ++k) {
            const Variant key = keys.get(k);
            const std::optional<String> text = textFormOf(*dict->find(key));
            // An item without a text form keeps its value.
            if (text) dict->setItem(key, Variant(vb::Split(*text, value拼接符)));
        }
    }
    return Variant(dict);
}

}  // namespace qm
