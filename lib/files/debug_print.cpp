// The one logging route: dp renders values as text (modes 2 and 3) and otherwise produces
// nothing, so that the traces the routines hand it cost next to nothing.
#include <optional>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "lib/files/text_form.h"
#include "platform/dialogs.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// A Collection with more items than this is refused; exactly 100000 items still render, as the
// test shows.
constexpr int32_t kCollectionLimit = 100000;
constexpr StringView kCollectionRefused = u"集合以序号调用很慢，传入超10万条，停止打印！";

// Returns character only when s equals word exactly, otherwise s itself: "tab" becomes a tab and
// "chr(13)" a carriage return, while "TAB" or any other text is used literally.
String separatorWord(StringView s, StringView word, StringView character) {
    return s == word ? String(character) : String(s);
}

Variant member(const Variant& target, StringView name, std::initializer_list<Variant> args = {}) {
    return vb::callByName(target, name, vb::CallKind::Get, args);
}

// The text of one item of a container: an array's elements joined by the second-level
// separator, any other value its text form (nothing for a value without one).
String itemText(const Variant& item, StringView second) {
    if (!item.isArray()) return textFormOf(item).value_or(String());
    String out;
    const vb::Array& a = item.array();
    // Elements are read by linear index from 0 to size, so bounds and dimension count play no
    // part.
    for (size_t k = 0; k < a.size(); ++k) {
        if (k > 0) out += second;
        out += textFormOf(a.getLinear(k)).value_or(String());
    }
    return out;
}

int32_t countOf(const Variant& v) { return vb::CLng(member(v, u"Count")); }

// A collection too large to be read by position: the one message the renderer shows.
bool refusedCollection(const Variant& data) {
    if (!data.isObject() || vb::TypeName(data) != u"Collection") return false;
    // A Count that fails to read counts as 0, so the value is rendered rather than refused; the
    // comparison is strict, so 100000 passes and 100001 is refused.
    if (vb::valueOr([&] { return countOf(data); }, int32_t(0)) <= kCollectionLimit) return false;
    platform::messageBox(kCollectionRefused, platform::vbOKOnly);
    return true;
}

// The array types that go to the nested or table renderers; arrays of other element types, such as
// Date(), take the per-element branch at the end of render.
bool isRenderedArrayType(StringView name) {
    static constexpr StringView kinds[] = {u"Variant()", u"String()", u"Integer()", u"Long()",
                                           u"Single()",  u"Double()", u"Byte()"};
    for (StringView k : kinds)
        if (k == name) return true;
    return false;
}

// The test shows tables with lower bounds 0 and 1 rendering alike: cells joined by first, rows by
// row.
String renderTable(const Variant& table, StringView first, StringView row) {
    Variant copy = table;
    myArray().get_Array下标修正(copy, Variant(int32_t(1)), 2);
    return myArray().get_String_接拼二维(copy, first, row, u"|", 2);
}

// The rendering of one value, by its kind; a failing step contributes nothing.
String render(const Variant& data, StringView first, StringView second, StringView row) {
    String text;
    const String kind = vb::valueOr([&] { return vb::TypeName(data); }, String());
    // Each piece is followed by row, so the text ends with one extra separator; debug_print_单参数
    // strips it when row is a single character.
    auto line = [&](StringView piece) {
        text += piece;
        text += row;
    };
    // An error in any branch ends that branch; whatever text holds by then is returned.
    vb::resume([&] {
        if (kind == u"Collection") {
            const int32_t n = countOf(data);
            // A Collection is read from 1 to Count, while ArrayList and SortedList below are read
            // from 0 to Count minus 1.
            for (int32_t i = 1; i <= n; ++i) line(itemText(member(data, u"Item", {Variant(i)}), second));
        } else if (kind == u"ArrayList") {
            const int32_t n = countOf(data);
            for (int32_t i = 0; i < n; ++i) line(itemText(member(data, u"Item", {Variant(i)}), second));
        } else if (kind == u"SortedList") {
            const int32_t n = countOf(data);
            for (int32_t i = 0; i < n; ++i) {
                text += textFormOf(member(data, u"getkey", {Variant(i)})).value_or(String());
                text += first;
                line(itemText(member(data, u"getbyindex", {Variant(i)}), second));
            }
        } else if (kind == u"Dictionary") {
            const Variant keys = member(data, u"Keys");
            Variant items = member(data, u"Items");
            if (myArray().arr_get_具体数组种类(items).integer() == kKindEmpty)
                items = member(data, u"valueS");
            const int32_t upper = vb::UBound(keys);
            for (int32_t i = vb::LBound(keys); i <= upper; ++i) {
                text += textFormOf(keys.array().get(i)).value_or(String());
                text += first;
                std::optional<Variant> v;
                // Each item is read in its own resume, so a missing item still leaves its key and
                // first separator, followed by an empty line.
                vb::resume([&] { v = items.array().get(i); });
                line(v ? itemText(*v, second) : String());
            }
        } else if (kind == u"List") {
            text = myArray().get_String_接拼一维嵌套(data, u"chr(9)", u"chr(10)", u"|", 2);
        } else if (kind == u"Range") {
            const Variant values = member(data, u"Value");
            text = values.isArray() ? renderTable(values, first, row)
                                    : textFormOf(values).value_or(String());
        } else if (data.isArray() && isRenderedArrayType(kind)) {
            if (myArray().arr_is_1维or2维(data) == 1)
                text = myArray().get_String_接拼一维嵌套(data, first, row, second, 2);
            else
                text = renderTable(data, first, row);
        } else if (kind == u"String" || kind == u"Date" || kind == u"Boolean" ||
                   vb::IsNumeric(data)) {
            text = textFormOf(data).value_or(String());
        } else if (data.isArray()) {
            // Arrays of other element types: one line per element, which is a line only when
            // the element is itself an array.
            const vb::Array& a = data.array();
            // Each element adds its join and one row separator: two Date elements give two empty
            // lines, "\r\r", which the caller trims to "\r".
            for (size_t k = 0; k < a.size(); ++k)
                line(myArray().get_String_接拼一维嵌套(a.getLinear(k), first, row, second, 2));
        }
    });
    return text;
}

// Mode 2 returns the text, mode 3 its pieces split at row (an empty text gives an array with
// UBound -1), and any other mode Empty.
Variant delivered(String text, StringView row, int16_t mode) {
    if (mode == 2) return Variant(std::move(text));
    if (mode == 3) return Variant(vb::Split(text, row));
    return {};
}

}  // namespace

// The row separator is taken by reference and written back after translation, so a caller passing
// "chr(13)" finds "\r" in its variable afterwards.
Variant MyClassFiles::debug_print_单参数(const Variant& data, int16_t mode, StringView 一级分隔符,
                                         StringView 二级分隔符, String& 行分隔符) {
    const String first = separatorWord(一级分隔符, u"tab", u"\t");
    const String second = separatorWord(二级分隔符, u"tab", u"\t");
    行分隔符 = separatorWord(行分隔符, u"chr(13)", u"\r");
    // A refused collection returns Empty whatever the mode; debug_print then delivers it as an
    // empty text.
    if (refusedCollection(data)) return {};
    String text = render(data, first, second, 行分隔符);
    // Only a one-character separator can be the last character.
    if (!text.empty() && 行分隔符.size() == 1 && text.back() == 行分隔符.front()) text.pop_back();
    return delivered(std::move(text), 行分隔符, mode);
}

Variant MyClassFiles::debug_print_单参数(const Variant& data, int16_t mode, StringView 一级分隔符,
                                         StringView 二级分隔符, StringView 行分隔符) {
    String row(行分隔符);
    return debug_print_单参数(data, mode, 一级分隔符, 二级分隔符, row);
}

// The unnamed bool is not used; a third value counts only when a second is present, so dp(three,
// missing, two) renders three alone.
Variant MyClassFiles::debug_print(const Variant& data, const Variant& data_2, const Variant& data_3,
                                  int16_t mode, StringView 一级分隔符, StringView 二级分隔符,
                                  StringView 行分隔符, bool, StringView 数组分隔符) {
    const bool second = !is_Missing(data_2);
    const bool third = second && !is_Missing(data_3);
    // Modes other than 2 and 3 render nothing and return Empty, yet each present value still goes
    // through the refusal check, so mode 1 on a huge collection shows the dialog.
    if (mode != 2 && mode != 3) {
        // Nothing is rendered for printing; only the refusal of a huge collection remains.
        refusedCollection(data);
        if (second) refusedCollection(data_2);
        if (third) refusedCollection(data_3);
        return {};
    }
    String row = separatorWord(行分隔符, u"chr(13)", u"\r");
    // Each rendering gets its own copy of row, since debug_print_单参数 rewrites the separator it is
    // given.
    auto text = [&](const Variant& v) {
        String r = row;
        return vb::TextOf(debug_print_单参数(v, 2, 一级分隔符, 二级分隔符, r));
    };
    String result = text(data);
    if (second) {
        auto linesOf = [&](const String& t) {
            std::vector<String> out;
            const vb::Array parts = vb::Split(t, row);
            for (int32_t i = parts.lbound(); i <= parts.ubound(); ++i) out.emplace_back(parts.get(i).str());
            return out;
        };
        std::vector<String> lines = linesOf(result);
        auto besides = [&](const String& other) {
            const std::vector<String> more = linesOf(other);
            // Lines are paired by position: with " □ " as the separator, a,b,c beside 1,2 gives "a
            // □ 1", "b □ 2" and "c"; lines past the first value's count are dropped.
            for (size_t i = 0; i < lines.size() && i < more.size(); ++i)
                lines[i] += String(数组分隔符) + more[i];
        };
        besides(text(data_2));
        if (third) besides(text(data_3));
        result.clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) result += row;
            result += lines[i];
        }
    }
    return delivered(std::move(result), row, mode);
}

}  // namespace qm

namespace qm::kj {

// Any error raised by debug_print yields Empty; called with data alone, dp is in a printing mode
// and returns Empty without a dialog, as the test shows.
Variant dp(const Variant& data, const Variant& data_2, const Variant& data_3, int16_t mode,
           StringView 一级分隔符, StringView 二级分隔符, StringView 行分隔符, bool 预先打印,
           StringView 数组分隔符) {
    return vb::valueOr(
        [&] {
            return myClassFiles().debug_print(data, data_2, data_3, mode, 一级分隔符, 二级分隔符,
                                              行分隔符, 预先打印, 数组分隔符);
        },
        Variant());
}

}  // namespace qm::kj
