// Fuzz target of the pattern language and the regular-expression engine: from a condition, a
// subject and flags it runs the translation, the comparison-word split, the engine (Test,
// Execute, Replace) and the matcher's regular-expression, Like and engine-mode kinds.
// Input: one flags byte, then UTF-8 text; the first line feed ends the condition.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_regexp.h"
#include "lib/condition/regexp.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Only the engine's own errors may come out of it.
template <class F>
void engineCall(F&& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        check(e.number() == qm::regexp_err::Syntax || e.number() == qm::regexp_err::Runaway);
    }
}

void runEngine(const vb::String& pattern, const vb::String& subject, bool global, bool icase) {
    auto re = qm::RegExp::create();
    re->setPattern(pattern);
    re->setGlobal(global);
    re->setIgnoreCase(icase);
    engineCall([&] { (void)re->test(subject); });
    engineCall([&] {
        const auto ms = re->execute(subject);
        const size_t groups = size_t(re->groupCount());
        for (const auto& m : ms) {
            check(m.firstIndex >= 0 && m.length >= 0);
            check(size_t(m.firstIndex) + size_t(m.length) <= subject.size());
            check(m.value == subject.substr(size_t(m.firstIndex), size_t(m.length)));
            check(m.subMatches.size() == groups);
        }
        if (!global) check(ms.size() <= 1);
    });
    engineCall([&] { (void)re->replace(subject, u"<$1$&$$>"); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    // Every call ends within a small budget.
    qm::RegExp::setBudget(200'000, 2);
    const uint8_t flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nl = rest.find('\n');
    const vb::String condition = vb::fromUtf8(rest.substr(0, nl));
    const vb::String subject =
        nl == std::string_view::npos ? vb::String() : vb::fromUtf8(rest.substr(nl + 1));
    const bool global = flags & 1, icase = flags & 2;

    auto& mr = qm::myRegExp();
    vb::String translated = vb::TextOf(mr.get_patt(vb::String(condition), 1, 1));
    const vb::Variant parts = mr.get_patt_带值比较的表达式(condition);
    check(parts.isArray() && parts.array().lbound() == 1 && parts.array().ubound() == 3);

    runEngine(condition, subject, global, icase);
    runEngine(translated, subject, global, icase);

    auto& mc = qm::myClassCondition();
    const vb::Variant value(subject);
    const int16_t caseMode = icase ? 2 : 1;
    for (int16_t kind : {3, 15}) {
        const vb::Variant r = mc.is_True_文本与参数判断(value, vb::Variant(condition), kind, 3, u",",
                                                      caseMode, 1, 0, flags & 4);
        check(r.isString());
    }
    for (int16_t kind : {1, 2, 4, 5, 8, 9}) {
        const vb::Variant r = mc.is_True_文本与参数判断(value, vb::Variant(condition), kind, 3, u",",
                                                      caseMode, 1, 0, false, 2);
        check(r.isBoolean());
    }
    (void)mr.getSubMatches(subject, condition, false, icase, u"", u"", u";", int16_t(1 + flags % 5),
                           0, flags & 8, false);
    qm::RegExp::resetBudget();
    // The translation cache only grows: start every input afresh.
    mc.resetForTests();
    mr.resetForTests();
    return 0;
}
