// The advisory screening of statement texts.
#include <gtest/gtest.h>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::call;
using vb::Variant;
using vb::vec;

TEST(SqlScreening, ReportsTheFirstElementWithAKeywordOrOverTheLimit) {
    auto o = MyDll::create();
    // One case: the texts, the limit (0 turns the length test off), the extra keywords, and the
    // expected flag and prompt.
    struct Row {
        Variant texts;
        int16_t limit;
        const char16_t* extra;
        bool risk;
        const char16_t* prompt;
    } rows[] = {
        {Variant(u"name = 'a'"), 0, u"", false, u""},
        {Variant(u"x UNION y"), 0, u"", true, u"包含限制文本！"},
        {Variant(u"a -- b"), 0, u"", true, u"包含限制文本！"},
        {Variant(u"a --b"), 0, u"", false, u""},  // the comment keyword carries its blank
        {Variant(u"where deleted=1"), 0, u"", true, u"包含限制文本！"},  // "delete" inside a name
        {Variant(u"selectab"), 5, u"", true, u"超过字数限制！\n包含限制文本！"},
        {Variant(u"abcdefgh"), 5, u"", true, u"超过字数限制！"},
        {Variant(u"drop table"), 0, u"drop", true, u"包含限制文本！"},
        {Variant(u"anything"), 0, u"drop,", true, u"包含限制文本！"},  // an empty last keyword
        {Variant(u"x"), 0, u",,drop", true, u"包含限制文本！"},  // ",,," collapses to ",,"
        {Variant(u"y"), 0, u"drop,,x", false, u""},
        {vec({Variant(u"fine"), Variant(u"a/*b"), Variant(u"toolongtext")}), 4, u"", true, u"包含限制文本！"},
        {vec({Variant(u"fine"), Variant(u"toolongtext"), Variant(u"a/*b")}), 4, u"", true, u"超过字数限制！"},
        {vec({Variant(u"ok"), Variant(u"a#b")}), 0, u"", true, u"包含限制文本！"},
    };
    for (const Row& r : rows) {
        // Extra keywords with "drop," leave an empty last keyword, which matches any text. A
        // single ",,"-to-"," replacement turns "union,,,drop" into "union,,drop", which still
        // holds an empty keyword. "union,drop,,x" becomes "union,drop,x", which does not.
        const Variant result = call(*o, u"get_sql注入风险判断", {r.texts, Variant(r.limit), Variant(r.extra)});
        // The first text is streamed so a failing row can be told apart.
        EXPECT_EQ(result, Variant(vb::Array::vector({Variant(r.risk), Variant(r.prompt)}, 1)))
            << vb::toUtf8(vb::TextOf(r.texts.isArray() ? r.texts.array().get(0) : r.texts));
    }
}

}  // namespace
}  // namespace qm
