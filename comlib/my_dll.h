// MyDll: the one creatable class of the COM library Veldra (ProgID "Veldra.MyDll"). The
// workbooks' macros create it and call its members by name, passing their variables by
// reference. This is the portable class: its properties, the members built here, and
// invoke(), which answers late-bound calls from the member table (member_table.h) exactly as
// the COM object does. comlib/win32/ puts the COM surface (IDispatch, the dual vtable, the
// class factory and registration) over it.
//
// Conventions of every member: a step that fails is passed over and the member returns what
// it has built (Empty, "", False, a partial array); only the caller's own mistakes (an
// unknown name, too many arguments, an argument of the wrong type) fail a call. Members of
// the libraries that the class carries run the library's routine, with the differences
// stated at each binding.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/variant.h"

namespace qm {

class MyFtp;

class MyDll : public vb::Object {
public:
    static vb::Ref<MyDll> create() { return vb::Ref<MyDll>(new MyDll()); }

    vb::String typeName() const override { return u"MyDll"; }
    // By member name, ignoring case. Arguments in parameter order; a shorter list leaves the
    // rest out (their defaults apply). What a member assigns to a by-reference parameter is
    // written into the caller's slot. Raises 438 for an unknown name and for a declared member
    // that this build does not bind, 450 for too many arguments, 449 for a required one left
    // out, 13 (or 6) for an argument its parameter cannot take.
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;
    // Whether the interface declares the name (ignoring case), answered or not.
    static bool knows(vb::StringView name);

    // ---- Properties: plain fields, empty in a new object ----
    int32_t hConnection = 0;
    vb::Variant cd = vb::Variant::nothing();
    vb::Variant ed = vb::Variant::nothing();
    vb::Variant xls_dll = vb::Variant::nothing();
    vb::Variant xls = vb::Variant::nothing();
    vb::Variant conn = vb::Variant::nothing();
    vb::Variant rst = vb::Variant::nothing();
    vb::String sql_rst;
    vb::String table;
    bool 浏览器控制 = false;

    // ---- Page field-id tables ----

    // The field names of a declaration, tax-bill, transit or cross-border page list, as one
    // text joined by "|" (字符串1数组2 = 1), as a String() from 0 cut at "|" (2), or Empty (any
    // other); selector 15 gives the help text whatever else is asked. Lists 1 and 10 have an
    // import (进口1出口2 = 1) and an export form. A selector without a list gives "".
    vb::Variant get_JSON_stringify筛选用id组(
        int16_t 报关单表体列表1查询结果列表2税费单列表未支付3税费单列表已支付4查询结果报关状态用5报关差错6关单表头10转关用表头11转关用表体12跨境查询列表13参数帮助15,
        int16_t 字符串1数组2 = 2, int16_t 进口1出口2 = 1);
    // The same for the processing-trade pages (selectors 1, 2, 3, 8 to 12).
    vb::Variant get_JSON_stringify筛选用id组_加贸版块(
        int16_t 核注清单表头1清单表体2查询结果列表3_手册表头8帐册表头9手帐册料件10成品11单损耗12 = 2,
        int16_t 字符串1数组2 = 1);

    // ---- Form-filling script builders ----

    // The text of a jQuery script that fills the form `selector` from the JSON object text
    // `jsonValue` (1), or loads (2) or appends (3) the rows of the JSON list text into the
    // bootstrap table `selector`; "" for another code. Nothing is escaped: the caller runs it.
    vb::Variant get_jsCode(const vb::String& selector, const vb::String& jsonValue,
                           int16_t form导入1_table载入2_table追加3 = 1);
    // The same scripts taking the data as the script's first argument.
    vb::Variant get_jsCode_传入对象(const vb::String& selector, int16_t form导入1_table载入2_table追加3 = 1);

    // ---- JSON text to fillable arrays ----

    // The text without `str_标志` at its start and then at its end; an empty mark is "|^|",
    // also in the caller's variable.
    vb::Variant get去除字符串首尾_双竖线(const vb::String& str_data, vb::String& str_标志);
    // The pair (1 To 2): the kind of the text (1 "{", 2 "[", else 0) and the text with one
    // level of quote escaping undone.
    vb::Variant json_get类型及预处理(const vb::String& json);
    // The text from the first start mark to the last end mark: between them with (1) or
    // without (2) the marks, or what lies outside with (3) or without (4) them; an empty
    // extract is the whole text (标志不齐返原数据1返空2 = 1) or stays empty (2).
    vb::Variant get_string_根据首尾标志取文本(const vb::String& text, vb::StringView str_标志首 = u"[{",
                                          vb::StringView str_标志尾 = u"}]",
                                          int16_t 取标志间含标志1取标志间不含标志2取标志外含标志3取标志外不含标志4 = 1,
                                          int16_t 标志不齐返原数据1返空2 = 1);
    // The JSON text (an object, or a list of objects) as a table from 1: one row per list
    // element, one column per key (`str_arr_id`, an array or a "|"-joined text; else the keys
    // of the first element). Kind 2 the key text, 3 the key list; monitor 2 the ten
    // intermediate values instead. The caller's `json` receives the prepared text. Nothing is
    // evaluated: the text is read as JSON.
    vb::Variant json字符串解析_best(vb::String& json, const vb::Variant& str_arr_id = vb::Variant::missing(),
                                  int16_t 返解析value1完整keys字符串2完整keys数组3 = 1,
                                  int16_t 正常1返回监视值2 = 1,
                                  const vb::Variant& 原生json1取json列表部分2 = vb::Variant(int16_t(2)),
                                  bool 展开子元素 = false, vb::StringView 展开分隔符 = u"|");
    // A list text cut into rows at "},{\"" and each "|"-separated member name read out of each
    // row, as a table from 1 of texts; "" for a member the row lacks and for an empty name.
    vb::Variant get解析json字符串_Eval返回可填表数组_优先(const vb::String& str_data, const vb::String& str_id);

    // ---- One-dimensional array extraction ----

    // Any list, row, column or nested rows as a vector from 0 (mode 1), as (value, position)
    // pairs (2), or a table's columns (3); with an expression, the elements for which the
    // spreadsheet host's evaluation of it (each element in place of "val") is not False, as
    // (1 To 2) of their texts and positions.
    vb::Variant get_取得一维数组(const vb::Variant& args, int32_t index_row = 0, int16_t index_col = 1,
                                int16_t 返纯一维1返index嵌套2整体列转一维嵌套3 = 1,
                                vb::StringView str_Expression = u"", int16_t 正常1返回监视值2 = 1);

    // ---- Array helpers ----

    // Appends `element` to the vector in `data` (Empty: a new vector from 0). Empty.
    vb::Variant myPush(vb::Variant& data, const vb::Variant& element);
    // (1 To 7): dimensions, upper, lower bound and count of the rows, and of the columns.
    vb::Variant arr_数组信息(const vb::Variant& data);
    // How often `text` is an element (1) or inside one (2) of the values of `data` (a range's
    // values replace it in the caller's variable): the count, the first index ("false"), or
    // the first element (Empty).
    vb::Variant get文本在数组中的个数(vb::Variant& data, const vb::String& text, int16_t 精确匹配1模糊匹配2 = 1,
                                   int16_t 返总个数1返首项index2返首项value3 = 1);
    // A row as a column and back, one row or column as a vector, or a whole transpose; Null
    // cells become "".
    vb::Variant myTranspose转置函数(const vb::Variant& arr, int16_t 自动判断1num列转一维2num行转一维3二维完整转置4 = 1,
                                   int16_t num = 1);
    // Whether the text contains any (1) or all (2) of the keywords.
    bool get_目标字符串_是否包含数组给定文本(const vb::String& str_目标字符串, const vb::Variant& arr_关键字,
                                       int16_t 或包含1与包含2 = 1, bool 忽略大小写 = true);

    // ---- Debug print ----

    // A value, or two side by side, as lines of text (mode 2); Empty for any other mode.
    vb::Variant debug_print(const vb::Variant& data, const vb::Variant& data_2 = vb::Variant::missing(),
                            int16_t 打印1返字符串2 = 1);
    vb::Variant dp(const vb::Variant& data, const vb::Variant& data_2 = vb::Variant::missing(),
                   const vb::Variant& data_3 = vb::Variant::missing(), int16_t 打印1返字符串2 = 1);

    // ---- The library's forms of the array and text routines it carries ----

    // The array library's routine, except that a range is not read: it becomes a vector
    // holding the range.
    vb::Variant get_取一维simple(vb::Variant& data, int32_t index = 1, int16_t 取行1取列2自动3 = 3,
                                 int16_t 返一维1返单列2 = 1, int16_t ByVal1ByRef2 = 1);
    // The text routine, except that mode 3 makes mode 2's replacements and, returning them,
    // returns Empty: the library turns no text into an object.
    vb::Variant myReplace(vb::String& text, const vb::Variant& Source = vb::Variant::missing(),
                          const vb::Variant& Target = vb::Variant(u""), int16_t start = 1, int16_t count = -1,
                          int16_t 常规1报关单json返字符串2报关单json返对象3 = 1, int16_t ByVal1ByRef2 = 1);

    // Test-only: forgets the spreadsheet host's global object that the list filter keeps
    // for the rest of the process.
    static void forgetHostGlobalForTests();

    // The FTP client over this object's hConnection (made on first use).
    MyFtp& ftpClient();

    // The kind of the last DB_Connect数据库 (1 Access, 2 MySQL; 0 before any, as with a conn
    // the caller set): how a table name is quoted into a statement. Not a property.
    int16_t dbConnectedKind = 0;

private:
    MyDll() = default;

    int lastMember_ = -1;  // the member invoke() found last
    std::shared_ptr<MyFtp> ftp_;
};

using MyDllRef = vb::Ref<MyDll>;

// Enters "Veldra.MyDll" in the platform's table of creatable classes (what registering the
// library does on Windows), and removes it again. Until then CreateObject raises 429.
void registerMyDllClass();
void unregisterMyDllClass();

}  // namespace qm
