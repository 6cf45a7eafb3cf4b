// Date texts of MyClass.
#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_regexp.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::Variant;

namespace {

// Pads on the left with zeros and never cuts: pad(7, 2) gives "07", pad(12345, 4) gives "12345".
String pad(int value, size_t width) {
    String s = vb::fromUtf8(std::to_string(value));
    if (s.size() < width) s.insert(0, width - s.size(), u'0');
    return s;
}

bool eightDigits(const String& s) {
    if (s.size() != 8) return false;
    for (char16_t c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The date `v` stands for: a Date as it is, a number as a serial, a text as the date
// reader takes it. Nothing for what is no date.
bool readDate(const Variant& v, vb::Date& out) {
    // A string goes to the date reader; other types convert by CDate. Any conversion error makes
    // valueOr return false.
    return vb::valueOr(
        [&]() -> bool {
            if (v.type() == vb::vbDate) {
                out = v.date();
                return true;
            }
            if (v.isNumber()) {
                out = vb::CDate(v);
                return true;
            }
            if (v.isString()) return vb::tryParseDate(v.str(), out);
            out = vb::CDate(v);
            return true;
        },
        false);
}

}  // namespace

Variant MyClassCondition::get_日期返回格式(Variant& date_1, int16_t 返日期格式, int16_t ByVal1ByRef2,
                                          int16_t 扩大传入格式范围, int16_t 无效日期返原值) {
    // Null, Empty, the empty text, and what does not compare with a text.
    if (date_1.isNull()) return Variant(String());
    // A value that cannot be compared with the empty text counts as blank too.
    const bool blank = vb::valueOr(
        [&] { return vb::compareValues(date_1, Variant(String())) == vb::CompareResult::Equal; }, true);
    if (blank) return Variant(String());
    // A value without a text form is read as it is.
    vb::resume([&] {
        // With 扩大传入格式范围 set, ",", "、", "." and "|" all become "-", so those separators read like a
        // dash.
        if (扩大传入格式范围 != 0) {
            String s = vb::CStr(date_1);
            for (const char16_t* mark : {u",", u"、", u".", u"|"}) s = vb::Replace(s, mark, u"-");
            date_1 = Variant(s);
        }
        const String text = vb::CStr(date_1);
        // An eight-digit text is split 4-2-2 with "/" so the date reader takes it as year, month
        // and day.
        if (eightDigits(text))
            date_1 = Variant(text.substr(0, 4) + u"/" + text.substr(4, 2) + u"/" + text.substr(6, 2));
    });
    vb::Date d;
    // A zero day serial counts as invalid. With 无效日期返原值 set, date_1 is returned as the steps above
    // left it, else Empty.
    if (!readDate(date_1, d) || d.days == 0 || !vb::isValidDate(d))
        return 无效日期返原值 != 0 ? date_1 : Variant();
    // Format 5 returns the Date itself, whatever ByVal1ByRef2 is.
    if (返日期格式 == 5) return Variant(d);
    const vb::DateParts p = vb::splitDate(d);
    const String ymd[3] = {pad(p.year, 4), pad(p.month, 2), pad(p.day, 2)};
    Variant result;
    // Format 8 gives a 1-based vector of year, month and day texts; an unknown format leaves
    // result Empty.
    switch (返日期格式) {
        case 1: result = Variant(ymd[0] + u"/" + ymd[1] + u"/" + ymd[2]); break;
        case 2: result = Variant(ymd[0] + u"-" + ymd[1] + u"-" + ymd[2]); break;
        case 3: result = Variant(ymd[0] + ymd[1] + ymd[2]); break;
        case 4: result = Variant(ymd[0] + u"年" + ymd[1] + u"月" + ymd[2] + u"日"); break;
        case 6:
            result = Variant(ymd[0] + u"-" + ymd[1] + u"-" + ymd[2] + u" " + pad(p.hour, 2) + u":" +
                             pad(p.minute, 2) + u":" + pad(p.second, 2));
            break;
        case 8:
            result = vb::Array::vector({Variant(ymd[0]), Variant(ymd[1]), Variant(ymd[2])}, 1);
            break;
        default: break;
    }
    // Only 1 returns the result; 2 writes it into date_1 and returns Empty; any other value
    // returns Empty and writes nothing.
    if (ByVal1ByRef2 == 1) return result;
    if (ByVal1ByRef2 == 2) date_1 = result;
    return Variant();
}

// A temporary is bound as an lvalue here, so a write-back under ByVal1ByRef2 2 lands in the
// temporary.
Variant MyClassCondition::get_日期返回格式(Variant&& date_1, int16_t 返日期格式, int16_t ByVal1ByRef2,
                                          int16_t 扩大传入格式范围, int16_t 无效日期返原值) {
    return get_日期返回格式(date_1, 返日期格式, ByVal1ByRef2, 扩大传入格式范围, 无效日期返原值);
}

// The shared reg12 gets its pattern on every call: any digit run, or exactly `count` digits. Each
// text gives its first match as a number, or 0 when nothing matches or the value passes INT32_MAX.
// No2 1 compares (No 1: greater, No 2: less); No2 2 returns both numbers as a vector.
Variant MyClassCondition::get_日期_字符串中数字组比较(const String& text1, const String& text2,
                                                    const String& count, int32_t No, int32_t No2) {
    RegExp& re = reg12();
    re.setPattern(count.empty() ? String(u"[0-9]+") : u"[0-9]{" + count + u"}");
    auto first = [&](const String& text) {
        return vb::valueOr(
            [&]() -> int32_t {
                const std::vector<RegMatch> ms = re.execute(text);
                if (ms.empty()) return 0;
                int64_t v = 0;
                for (char16_t c : ms[0].value) {
                    v = v * 10 + (c - u'0');
                    if (v > INT32_MAX) return 0;  // beyond a 32-bit number
                }
                return int32_t(v);
            },
            int32_t(0));
    };
    const int32_t a = first(text1);
    const int32_t b = first(text2);
    if (No2 == 1) {
        if (No == 1) return Variant(a > b);
        if (No == 2) return Variant(a < b);
        return Variant();
    }
    if (No2 == 2) return vb::Array::vector({Variant(a), Variant(b)});
    return Variant();
}

}  // namespace qm
