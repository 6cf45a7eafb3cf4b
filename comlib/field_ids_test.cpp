// The field-id tables and the form-filling scripts, held to their texts: counts, named
// positions, the help text, fragment lengths.
#include <gtest/gtest.h>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "runtime/testing/test_support.h"
#include "runtime/text.h"

namespace qm {
namespace {

using testing::call;
using vb::Variant;

// Gives -1 for a non-array result, so a text answer can never pass a count check meant for the
// array form.
int32_t countOf(const Variant& v) { return v.isArray() ? int32_t(v.array().size()) : -1; }

TEST(FieldIds, DeclarationLists) {
    auto o = MyDll::create();
    // The member is reached through the call helper, which passes arguments as the interface does
    // and fills in any that are left out.
    auto ids = [&](std::vector<Variant> args) { return call(*o, u"get_JSON_stringify筛选用id组", std::move(args)); };
    const std::pair<int16_t, int32_t> counts[] = {{1, 43}, {2, 23}, {3, 21}, {4, 21}, {5, 11},
                                                  {6, 14}, {10, 96}, {11, 10}, {12, 14}, {13, 17}};
    for (auto [code, n] : counts) {
        // With only the selector given, the result is an array, so the member's defaults select
        // the array form.
        EXPECT_EQ(countOf(ids({code})), n) << code;
        // Export lists 1 and 10 give the same counts as the import ones, so one table of counts
        // serves both.
        EXPECT_EQ(countOf(ids({code, int16_t(2), int16_t(2)})), n) << code;
        // Text and array agree.
        EXPECT_EQ(vb::Join(ids({code}).array(), u"|"), ids({code, int16_t(1)}).str()) << code;
    }
    Variant list = ids({int16_t(1)});
    EXPECT_EQ(list.array().elemType(), vb::vbString);
    EXPECT_EQ(list.array().lbound(), 0);
    EXPECT_EQ(list.array().get(19), Variant(u"origPlaceCodeName"));
    // Index 39 checks a placeholder that both directions share.
    EXPECT_EQ(list.array().get(39), Variant(u"''"));
    // The import/export difference shows at index 19.
    EXPECT_EQ(ids({int16_t(1), int16_t(2), int16_t(2)}).array().get(19), Variant(u"''"));
    // A flag of 0 selects export like 2, since only 1 means import.
    EXPECT_EQ(ids({int16_t(1), int16_t(2), int16_t(0)}).array().get(19), Variant(u"''"));

    // Splitting the text form here checks that the positions match the array the member builds.
    const Variant head = vb::Split(ids({int16_t(10), int16_t(1), int16_t(1)}).str(), u"|");
    EXPECT_EQ(head.array().get(10), Variant(u"rcvgdTradeScc"));
    EXPECT_EQ(head.array().get(11), Variant(u"rcvgdTradeCode"));
    EXPECT_EQ(head.array().get(89), Variant(u"#cusRemark_form>div>div:nth-child(1)>input[type=checkbox]"));
    const Variant exportHead = ids({int16_t(10), int16_t(2), int16_t(2)});
    EXPECT_EQ(exportHead.array().get(10), Variant(u"cnsnTradeScc"));
    EXPECT_EQ(exportHead.array().get(11), Variant(u"cnsnTradeCode"));
    EXPECT_EQ(exportHead.array().get(53), Variant(u"despPortCodeName"));
    EXPECT_EQ(exportHead.array().get(55), Variant(u"despPortCodeName"));
    // Form 1 gives the table text unchanged, placeholders and all.
    EXPECT_EQ(ids({int16_t(2), int16_t(1)}),
              Variant(u"''|cusCiqNo|entryId|consigneeCname|rcvgdTradeScc|billNo|iEDate|supvModeCddeName|contrNo|"
                      u"goodsNum|trafName|cusDecStatusName|agentName|cusIEFlagName|customMasterName|"
                      u"ciqEntyPortCodeName|cusTradeNationCodeName|contaCount|encryptString|''|''|chktstFlagName|"
                      u"noteS"));

    const Variant help(u"报关单表体列表1查询结果列表2税费单列表未支付3税费单列表已支付4查询结果报关状态用5报关差错6"
                       u"关单表头10转关用表头11转关用表体12跨境查询列表13参数帮助15%, 字符串1数组2, 进口1出口2%");
    // The help comes back with form 2 and with form 9, so selector 15 skips the form entirely.
    EXPECT_EQ(ids({int16_t(15), int16_t(2)}), help);
    EXPECT_EQ(ids({int16_t(15), int16_t(9)}), help);
    // Selector 7 has no table: a zero-length array in the default form and an empty text in form
    // 1.
    EXPECT_EQ(countOf(ids({int16_t(7)})), 0);
    EXPECT_EQ(ids({int16_t(7), int16_t(1)}), Variant(u""));
    EXPECT_EQ(ids({int16_t(-1), int16_t(1)}), Variant(u""));
    // A form other than 1 or 2 gives Empty even for a known selector.
    EXPECT_TRUE(ids({int16_t(2), int16_t(3)}).isEmpty());
}

TEST(FieldIds, ProcessingTradeLists) {
    auto o = MyDll::create();
    auto ids = [&](std::vector<Variant> args) {
        return call(*o, u"get_JSON_stringify筛选用id组_加贸版块", std::move(args));
    };
    const std::pair<int16_t, int32_t> counts[] = {{1, 55}, {2, 36}, {3, 24}, {8, 42},
                                                  {9, 42}, {10, 15}, {11, 17}, {12, 17}};
    for (auto [code, n] : counts) EXPECT_EQ(countOf(ids({code, int16_t(2)})), n) << code;
    // With no arguments the member uses selector 2 in text form.
    EXPECT_EQ(ids({}), ids({int16_t(2), int16_t(1)}));
    // The text opens with kTrade2's seven placeholders.
    EXPECT_TRUE(ids({}).str().starts_with(u"''|''|''|''|''|''|''|gdsSeqno|"));
    const Variant manual = ids({int16_t(8), int16_t(2)});
    // The empty name in kTrade8 becomes an empty element rather than being dropped.
    EXPECT_EQ(manual.array().get(36), Variant(u""));
    EXPECT_EQ(manual.array().get(37), Variant(u"linkMan"));
    // Indexes with no table and indexes outside 0 to 15 all give an empty text.
    for (int16_t code : {0, 4, 7, 13, 15, 16, -3}) EXPECT_EQ(ids({code}), Variant(u"")) << code;
    // Form 0 gives Empty.
    EXPECT_TRUE(ids({int16_t(1), int16_t(0)}).isEmpty());
}

TEST(ScriptBuilders, TextsFromTheirFragments) {
    auto o = MyDll::create();
    const vb::String form = call(*o, u"get_jsCode", {Variant(u"#f"), Variant(u"{\"a\":1}")}).str();
    const vb::String head = u"var oform = $('#f') ; var ojson = eval(({\"a\":1}));   /* 表单对象 录入表单的json对象，传入字符不能为数组格式，含[]  */ ";
    ASSERT_TRUE(form.starts_with(head));
    // The body: 19 fragments, 1,059 characters, from the $.each to the return.
    const vb::String body = form.substr(head.size());
    // The body length is fixed so that any change to a fragment is caught.
    EXPECT_EQ(body.size(), 1059u);
    EXPECT_TRUE(body.starts_with(u"  $.each( ojson,function(name,ival){     /* 遍历json对象，根据name查找元素  */      if ( name!=''){"));
    EXPECT_TRUE(body.ends_with(u"        }   " u"  } } ) ; return true "));
    EXPECT_NE(body.find(u"checkboxObj.prop(\"checked\",bool)  ; } /*  .prop('checked')和.is(':checked')均可  checked=true 在单一窗口不灵 */ "),
              vb::String::npos);

    const vb::String byArgument = call(*o, u"get_jsCode_传入对象", {Variant(u"#f")}).str();
    // Only the ojson source differs (arguments[0] instead of eval), and the body is shared.
    EXPECT_EQ(byArgument, u"var oform = $('#f') ; var ojson = arguments[0] ;   /* 表单对象 录入表单的json对象，传入字符不能为数组格式，含[]  */ " + body);

    // Mode 3 appends the rows and mode 2 loads them. Both evaluate the JSON text.
    EXPECT_EQ(call(*o, u"get_jsCode", {Variant(u"#t"), Variant(u"[{}]"), int16_t(3)}),
              Variant(u"var data = eval(([{}])); $('#t').bootstrapTable('append', data);"));
    EXPECT_EQ(call(*o, u"get_jsCode", {Variant(u"#t"), Variant(u"[]"), int16_t(2)}),
              Variant(u"var data = eval(([])); $('#t').bootstrapTable('load', data);"));
    EXPECT_EQ(call(*o, u"get_jsCode_传入对象", {Variant(u"#t"), Variant::missing(), int16_t(2)}),
              Variant(u"var data = arguments[0] ; $('#t').bootstrapTable('load', data);"));
    // The object-passing member ignores the JSON argument and always reads arguments[0].
    EXPECT_EQ(call(*o, u"get_jsCode_传入对象", {Variant(u"#t"), Variant(u"ignored"), int16_t(3)}),
              Variant(u"var data = arguments[0] ; $('#t').bootstrapTable('append', data);"));
    // Mode 4 gives an empty text for both members.
    EXPECT_EQ(call(*o, u"get_jsCode", {Variant(u"#t"), Variant(u"{}"), int16_t(4)}), Variant(u""));
    EXPECT_EQ(call(*o, u"get_jsCode_传入对象", {Variant(u"#t"), Variant::missing(), int16_t(4)}), Variant(u""));
    // Left out, selector and JSON are empty texts.
    EXPECT_TRUE(call(*o, u"get_jsCode", {}).str().starts_with(u"var oform = $('') ; var ojson = eval(());"));
}

}  // namespace
}  // namespace qm
