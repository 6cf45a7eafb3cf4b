/*
 * Routes element operations to MyHTMLBrowser's engine, jQ_a等元素操作, optionally first prefixing the
 * selector with a page section's form id. The frame helper jQ直接val处理框架内元素 reads or writes one
 * field through that engine via onField. At its end it makes its `ocd` the shared driver `cd()`.
 * js_直接处理元素值属性 works without the engine: it polls a built count script until a match appears or
 * its time runs out, then runs the script the call asks for.
 */
#include "assistant/browser/element_ops.h"

#include <optional>

#include "assistant/browser/cd.h"
#include "assistant/browser/my_class_browser.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/script_builders.h"
#include "lib/files/my_class_files.h"
#include "lib/settings/settings.h"
#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {
namespace {

// Sections of 0 or below leave the selector alone. The id is read from the lookup's "id" item, and
// the selector is only assigned once both calls succeed, so a failing lookup leaves it unchanged.
// For example, form id "f1" turns "#addr" into "#f1 #addr".
void scopeToSection(vb::String& selector, int16_t section) {
    if (section <= 0) return;
    const vb::Variant dict = SectionIdLookup(section, 3, 1, u"", 2, 2);
    const vb::Variant formId = vb::callByName(dict, u"Item", vb::CallKind::Get, {vb::Variant(u"id")});
    selector = u"#" + vb::CStr(formId) + u" " + selector;
}

// One engine call of the setters: one element (index 0) of `selector`, no filters.
vb::Variant onField(vb::String& selector, int16_t No, int16_t context, vb::StringView attr, vb::String text,
                    float second) {
    // `index` and `No4` are locals, so the engine's writes to them are dropped; its writes to
    // `selector` reach the caller.
    int16_t index = 0, No4 = 1;
    return ElementOpBySection(selector, kNoContains, index, No, context, kNoCo, kNoCo2, attr, text, second, 0, 0,
                              cardPin(), No4);
}

}  // namespace

int32_t loginPictureCount() {
    // Asked while the tab routines work: without a driver there is no page to count on, and
    // the engine must not start attaching one from inside them.
    if (!cd().isObject() || cd().isNothing()) return 0;
    // The selector is not scoped to a section, so "#pic" is counted wherever the engine looks with
    // No 1 and No2 2.
    vb::String selector = u"#pic", text;
    int16_t index = 0, dialect = 1;
    const vb::Variant n =
        ElementOpArgs(selector, kNoContains, index, kNoCo, kNoCo2, u"", text, 0.3f, 1, 2, 0, cardPin(), dialect);
    // An empty or non-numeric engine answer counts as no picture.
    return n.isNumber() ? vb::CLng(n) : 0;
}

vb::String cardPin() { return settings::setting(settings::kCardPin); }

vb::Variant SectionIdLookup(int16_t code, int16_t direction, int16_t kind, vb::StringView format, int16_t hash,
                            int16_t scope) {
    // Codes below 60 go in as the section code, with 0 in the express slot.
    if (code < 60) return myClassBrowser().create_dict_单一各版块中文名称及id(code, direction, kind, format, hash, 0, scope);
    // Codes from 60 up go in as the express index code − 50 with section 0, e.g. 61 → 11, 68 → 18.
    return myClassBrowser().create_dict_单一各版块中文名称及id(0, direction, kind, format, hash, int16_t(code - 50), scope);
}

vb::Variant ElementOpBySection(vb::String& selector, vb::StringView contains, int16_t& index, int16_t No, int16_t No2,
                               vb::StringView co, vb::StringView co2, vb::StringView attr, vb::String& text,
                               float second, int16_t ts, int16_t section, vb::StringView password, int16_t& No4) {
    // Passed over: the engine works on the selector as it stands.
    vb::resume([&] { scopeToSection(selector, section); });
    return myHTMLBrowser().jQ_a等元素操作(selector, contains, index, No, No2, co, co2, attr, text, second, password, ts,
                                         false, No4);
}

vb::Variant ElementOpBySection2(vb::String& selector, vb::StringView contains, int16_t& index, vb::StringView co,
                                vb::StringView co2, vb::StringView attr, vb::String& text, float second, int16_t No,
                                int16_t No2, int16_t ts, int16_t section, vb::StringView password, int16_t& No4) {
    // Unlike ElementOpBySection, a lookup failure propagates, and the engine is then never called.
    scopeToSection(selector, section);
    return myHTMLBrowser().jQ_a等元素操作(selector, contains, index, No, No2, co, co2, attr, text, second, password, ts,
                                         false, No4);
}

vb::Variant ElementOpArgs(vb::String& selector, vb::StringView contains, int16_t& index, vb::StringView co,
                          vb::StringView co2, vb::StringView attr, vb::String& text, float second, int16_t No,
                          int16_t No2, int16_t ts, vb::StringView password, int16_t& No4) {
    return myHTMLBrowser().jQ_a等元素操作(selector, contains, index, No, No2, co, co2, attr, text, second, password, ts,
                                         false, No4);
}

vb::Variant ElementOpArgs2(vb::String& selector, vb::StringView contains, int16_t& index, vb::StringView co,
                           vb::StringView co2, vb::StringView attr, vb::String& text, float second, int16_t No,
                           int16_t No2, int16_t ts, vb::StringView password, int16_t& No4) {
    return ElementOpArgs(selector, contains, index, co, co2, attr, text, second, No, No2, ts, password, No4);
}

vb::Variant JqValInFrame(vb::String& selector, vb::StringView text, vb::StringView attr, float second, vb::Variant& ocd,
                         int16_t No1) {
    return myHTMLBrowser().jQ直接val处理框架内元素(selector, text, attr, second, ocd, No1);
}

vb::Variant MyHTMLBrowser::jQ直接val处理框架内元素(vb::String& selector, vb::StringView text, vb::StringView attr,
                                                  float second, vb::Variant& ocd, int16_t No1) {
    // A missing or non-object `ocd` falls back to the current driver.
    if (ocd.isNothing() || !ocd.isObject()) ocd = cd();
    vb::Variant withHash(selector);
    // The helper works on a Variant, so the selector is wrapped, rewritten and copied back; the
    // caller's selector changes too.
    myClassFiles().get_字符串_指定位置插入文本(withHash, 1, u"#", 1, 2, u"");
    selector = vb::CStr(withHash);

    vb::Variant result;
    // Text without an attribute: write with No 3 and the caller's wait, read back with No 2, and
    // repeat the write once if the read differs.
    if (!text.empty() && attr.empty()) {
        onField(selector, 3, No1, u"", vb::String(text), second);
        if (vb::CStr(onField(selector, 2, No1, u"", u"", 0.3f)) != text) onField(selector, 3, No1, u"", vb::String(text), 0.3f);
    } else if (!text.empty()) {
        // With both text and an attribute there is a single write and no read-back.
        onField(selector, 3, No1, attr, vb::String(text), 0.3f);
    } else {
        // Only this read path sets `result`; writes return an empty Variant.
        result = onField(selector, 2, No1, attr, u"", 0.3f);
    }
    // A failing Wait is ignored.
    vb::resume([&] { vb::callByName(ocd, u"Wait", vb::CallKind::Method, {vb::Variant(int32_t(50))}); });
    // `ocd` always becomes the shared driver, even when it came from the caller.
    cd() = ocd;
    return result;
}

vb::Variant MyHTMLBrowser::js_直接处理元素值属性(vb::String& selector, vb::StringView text, vb::StringView attr,
                                                float& second, int16_t No1, int16_t No2, int16_t No3, int16_t No4) {
    std::optional<int32_t> rounds;  // the short wait's rounds, when `second` is below 1 s
    // Below 1 s the wait is counted in rounds of 100 ms, and `second` becomes 1 in the caller's
    // variable too. For example, 0.3 gives 300 / 100 = 3 rounds, and 0.05 gives 0 rounds, which
    // ends after the first check.
    if (second < 1) {
        rounds = int32_t(vb::CInt(vb::Variant(double(second) * 1000)) / 100);
        second = 1;
    }
    platform::WaitClock& clock = platform::waitClock();
    const uint32_t start = clock.tick();
    // The limit is `second` converted by CLng, times 1000 ms.
    const uint32_t limitMs = uint32_t(vb::CLng(vb::Variant(double(second)))) * 1000;
    auto build = [&](int16_t action, vb::StringView value, vb::StringView attribute) {
        return BuildElementScript(selector, value, attribute, action, No1, No2, No3, 1);
    };
    for (;;) {
        clock.sleep(10);
        // Action 1 counts the matches; "@#" and "@!" fill the value and attribute slots when none
        // are given. A failed count is treated as no match.
        const std::optional<int16_t> count = script::count(build(1, u"@#", u"@!"));
        if (count && *count > 0) {
            // No4 chooses what to do once a match exists: 1 returns the count, 2 runs action 8, 0
            // reads or writes, and any other value does nothing.
            switch (No4) {
            case 1: return vb::Variant(*count);
            case 2: script::run(build(8, u"@#", u"@!")); return {};
            case 0:
                if (text.empty()) {
                    // Reads use action 2 for the value or 4 for the attribute; a failed run gives
                    // an empty Variant.
                    const std::optional<vb::Variant> got = attr.empty() ? script::run(build(2, u"@#", u"@!"))
                                                                        : script::run(build(4, u"@#", attr));
                    return got.value_or(vb::Variant());
                }
                // Writes use action 3 for the value or 5 for the attribute; the result is
                // discarded.
                script::run(attr.empty() ? build(3, text, u"@!") : build(5, text, attr));
                return {};
            default: return {};
            }
        }
        if (rounds) {
            clock.sleep(60);
            // Each short round adds 60 ms to the 10 ms poll, so 3 rounds end after about 210 ms.
            if (--*rounds <= 0) return {};
        }
        // The 1-s-or-longer limit still applies in the short mode, measured from the first tick.
        if (platform::elapsed(start, clock.tick()) >= limitMs) return {};
    }
}

}  // namespace qm
