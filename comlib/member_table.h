// The interface of Veldra's class MyDll, declared once: the ten properties, then the 70
// methods in interface order, each with its parameters (automation type, by reference or by
// value, optional, default), its result type and its dispatch id. Everything that shows the
// interface reads this table: MyDll::invoke, the COM object's IDispatch and vtable, the
// type-library writer and the test that holds the embedded type library to it. A change
// here changes the binary interface: regenerate the type libraries (tools/gen-veldra-tlb.sh).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace qm::dll {

// The automation types the interface uses. The spreadsheet host's and ADO's interfaces are
// declared IDispatch: the library reaches them late-bound, and clients pass any object.
enum class Type : uint8_t {
    String,     // BSTR
    // The type of most mode and selector parameters; number() holds 32 bits, while an Integer
    // parameter's default is read as 16.
    Integer,    // 16-bit
    Long,       // 32-bit
    Boolean,    // VARIANT_BOOL
    Variant,
    // Properties 2 to 7 are the only Object members; no parameter in the table is declared Object,
    // so objects arrive as Variant.
    Object,     // IDispatch
    // Used by exactly two members: the parameter of method 64 and the result of method 65.
    ByteArray,  // SAFEARRAY of unsigned char
};

// opt() always gives ByRef and req() defaults to it, so p67's BinaryStr is the only ByVal
// parameter in the table.
enum class Pass : uint8_t { ByRef, ByVal };

// A default value of an optional parameter, as the type library records it.
struct Default {
    // None means the type library records no default. opt() turns None into Text "" for a String,
    // but leaves it for a Variant, which then arrives Missing.
    enum class Kind : uint8_t { None, Number, Text, Boolean };
    // Only the field that matches kind carries a value; the helpers below leave the other fields
    // zero or empty.
    Kind kind = Kind::None;
    int32_t number = 0;
    // A view, not a copy: the defaults here all point at string literals, which live for the whole
    // program.
    std::u16string_view text;
    bool flag = false;
};

constexpr Default noDefault() { return {}; }
// For example, number(1) is {Number, 1, {}, false}, and number(-1) (p46's count) keeps the sign.
constexpr Default number(int32_t n) { return {Default::Kind::Number, n, {}, false}; }
constexpr Default text(std::u16string_view t) { return {Default::Kind::Text, 0, t, false}; }
constexpr Default boolean(bool b) { return {Default::Kind::Boolean, 0, {}, b}; }

// req() and opt() fill every field, so the member initialisers only matter for a Param built some
// other way.
struct Param {
    std::u16string_view name;
    Type type;
    Pass pass = Pass::ByRef;
    bool optional = false;
    Default value = {};
};

// A required parameter, and an optional one with or without a default. An optional String
// without a listed default defaults to the empty text; an optional Variant without one
// arrives Missing.
constexpr Param req(std::u16string_view name, Type type, Pass pass = Pass::ByRef) {
    // A required parameter never records a default, even when one is passed to nothing: its value
    // stays Kind None.
    return {name, type, pass, false, {}};
}
constexpr Param opt(std::u16string_view name, Type type, Default value = {}) {
    // For example, opt(u"str_css", T::String) in p3 becomes the default "" in the type library.
    // opt(u"str_arr_id", T::Variant) in p10 keeps None and arrives Missing. A Variant with an
    // explicit default, such as number(2) in p10, keeps it.
    if (value.kind == Default::Kind::None && type == Type::String) value = text(u"");
    // No pass argument, so every optional parameter is by reference.
    return {name, type, Pass::ByRef, true, value};
}

enum class Kind : uint8_t { Property, Method };

// One entry of kMembers; number alone repeats between a property and a method (property 1 and
// method 1), but kind with number, and dispid alone, are unique.
struct Member {
    int16_t number;  // 1 to 10 for the properties, 1 to 70 for the methods
    std::u16string_view name;
    Kind kind;
    // Set by prop() and method(): properties 1 to 10 take 1 to 10, methods 101 to 170, so the two
    // ranges never meet.
    int32_t dispid;
    Type type;  // a property's type, a method's result
    // Views a detail::pN array. It is empty for each property and for methods 41, 42, 52 and 57.
    std::span<const Param> params;
};

// Fixed identities: clients bind by ProgID and member name, and these stay the same from
// build to build and between the 32-bit and the 64-bit library.
inline constexpr char16_t kProgId[] = u"Veldra.MyDll";
inline constexpr char16_t kLibraryName[] = u"Veldra";
inline constexpr char16_t kClassName[] = u"MyDll";
// The class name with a leading underscore: the interface the class exposes.
inline constexpr char16_t kInterfaceName[] = u"_MyDll";
// The layout of a COM GUID: a 32-bit part, two 16-bit parts, then eight bytes. The bracketed text
// above each constant gives the same values in that order, e.g. kLibraryId's data1 0x6b7c2e91 and
// its final bytes 2A8E7F40D311.
struct Guid {
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
};
// {6B7C2E91-4F3A-4D8B-9C15-2A8E7F40D311}
inline constexpr Guid kLibraryId = {0x6b7c2e91, 0x4f3a, 0x4d8b, {0x9c, 0x15, 0x2a, 0x8e, 0x7f, 0x40, 0xd3, 0x11}};
// {0E4D7A52-9B16-4C3E-8F27-5D1A6C90B742}
inline constexpr Guid kInterfaceId = {0x0e4d7a52, 0x9b16, 0x4c3e, {0x8f, 0x27, 0x5d, 0x1a, 0x6c, 0x90, 0xb7, 0x42}};
// {A3F1C6D8-2E57-4B90-B4D3-7C8E19F2A065}
inline constexpr Guid kClassId = {0xa3f1c6d8, 0x2e57, 0x4b90, {0xb4, 0xd3, 0x7c, 0x8e, 0x19, 0xf2, 0xa0, 0x65}};
// With kLibraryMinor, version 1.0 of the type library named kLibraryName under kLibraryId.
inline constexpr uint16_t kLibraryMajor = 1;
inline constexpr uint16_t kLibraryMinor = 0;

// The most parameters a member has.
inline constexpr size_t kMaxParams = 9;

namespace detail {
using T = Type;
// A short name so that p67's by-value parameter reads like the others.
constexpr Pass byVal = Pass::ByVal;

// Each pN lists method N's parameters in call order. Methods without parameters have no array, and
// method 59 reuses p58. Every list puts its required parameters before any optional one, so a
// shorter positional argument list only leaves out optional ones.
inline constexpr Param p1[] = {opt(u"fullpath", T::String, text(u"C:\\.zolv\\Veldra.dll")),
                               opt(u"注册1卸载2", T::Integer, number(1))};
// One required, then one optional: a call with just the selector gets 1 for the second argument.
inline constexpr Param p2[] = {req(u"str_css", T::String), opt(u"返元素1返text2", T::Integer, number(1))};
inline constexpr Param p3[] = {
    opt(u"str_css", T::String),
    opt(u"返元素组1返text组2按num点击3按text点击4含text个数5", T::Integer, number(1)),
    opt(u"单一窗口标签组1侧边栏2税费支付未支付3所有a标签4", T::Integer, number(0)),
    opt(u"num", T::Integer, number(1)),
    opt(u"text", T::String, text(u"")),
    opt(u"精确匹配1模糊匹配2", T::Integer, number(1))};
inline constexpr Param p4[] = {opt(u"iframe", T::String, text(u""))};
// The first parameter is required and has no default: invoke raises 449 when it is left out.
inline constexpr Param p5[] = {
    req(u"报关单表体列表1查询结果列表2税费单列表未支付3税费单列表已支付4查询结果报关状态用5报关差错6关单表头10转关用表头11转关用表体12跨境查询列表13参数帮助15",
        T::Integer),
    opt(u"字符串1数组2", T::Integer, number(2)), opt(u"进口1出口2", T::Integer, number(1))};
inline constexpr Param p6[] = {
    opt(u"核注清单表头1清单表体2查询结果列表3_手册表头8帐册表头9手帐册料件10成品11单损耗12", T::Integer, number(2)),
    opt(u"字符串1数组2", T::Integer, number(1))};
inline constexpr Param p7[] = {req(u"进出口状态1统一编号2海关编号3提运单号4", T::Integer)};
inline constexpr Param p8[] = {req(u"str_ele", T::String), req(u"text", T::String)};
inline constexpr Param p9[] = {req(u"str_data", T::String), req(u"str_标志", T::String)};
// Seven parameters. The second is a Variant without a default (Missing), while the fifth is a
// Variant whose default is the number 2 rather than a text.
inline constexpr Param p10[] = {req(u"json", T::String),
                                opt(u"str_arr_id", T::Variant),
                                opt(u"返解析value1完整keys字符串2完整keys数组3", T::Integer, number(1)),
                                opt(u"正常1返回监视值2", T::Integer, number(1)),
                                opt(u"原生json1取json列表部分2", T::Variant, number(2)),
                                opt(u"展开子元素", T::Boolean, boolean(false)),
                                opt(u"展开分隔符", T::String, text(u"|"))};
inline constexpr Param p11[] = {req(u"json", T::String),
                                opt(u"返子数组1_总体为对象1总体为数组2_子数组2处理后json", T::Variant)};
inline constexpr Param p12[] = {
    req(u"text", T::String), opt(u"str_标志首", T::String, text(u"[{")),
    opt(u"str_标志尾", T::String, text(u"}]")),
    opt(u"取标志间含标志1取标志间不含标志2取标志外含标志3取标志外不含标志4", T::Integer, number(1)),
    opt(u"标志不齐返原数据1返空2", T::Integer, number(1))};
inline constexpr Param p13[] = {req(u"str_data", T::String), req(u"str_id", T::String)};
// A Long then an Integer: index_row is 32-bit with default 0, index_col 16-bit with default 1.
inline constexpr Param p14[] = {req(u"args", T::Variant),
                                opt(u"index_row", T::Long, number(0)),
                                opt(u"index_col", T::Integer, number(1)),
                                opt(u"返纯一维1返index嵌套2整体列转一维嵌套3", T::Integer, number(1)),
                                opt(u"str_Expression", T::String, text(u"")),
                                opt(u"正常1返回监视值2", T::Integer, number(1))};
inline constexpr Param p15[] = {req(u"data", T::Variant), opt(u"index", T::Long, number(1)),
                                opt(u"取行1取列2自动3", T::Integer, number(3)),
                                opt(u"返一维1返单列2", T::Integer, number(1)),
                                opt(u"ByVal1ByRef2", T::Integer, number(1))};
inline constexpr Param p16[] = {req(u"data", T::Variant), opt(u"index", T::Long, number(1)),
                                opt(u"取行1取列2自动3", T::Integer, number(3)),
                                opt(u"返一维1返单列2", T::Integer, number(1))};
// Two required parameters, the second a Variant, followed by a Boolean whose default is true.
inline constexpr Param p17[] = {req(u"str_目标字符串", T::String), req(u"arr_关键字", T::Variant),
                                opt(u"或包含1与包含2", T::Integer, number(1)),
                                opt(u"忽略大小写", T::Boolean, boolean(true))};
inline constexpr Param p18[] = {
    req(u"data", T::Variant),
    opt(u"提示_1一维11一维嵌套2二维22二维嵌套4List_负1已声明未赋值0非数组", T::Variant)};
inline constexpr Param p19[] = {req(u"data", T::Variant), req(u"element", T::Variant),
                                opt(u"在一维源数组上操作_可添加对象", T::Variant)};
inline constexpr Param p20[] = {req(u"arr", T::Variant)};
inline constexpr Param p21[] = {req(u"data", T::Variant)};
inline constexpr Param p22[] = {req(u"data", T::Variant),
                                opt(u"返子数组_维数1行上标2行下标3总行数4列上标5列下标6总列数7", T::Variant)};
inline constexpr Param p23[] = {req(u"data", T::Variant), req(u"text", T::String),
                                opt(u"精确匹配1模糊匹配2", T::Integer, number(1)),
                                opt(u"返总个数1返首项index2返首项value3", T::Integer, number(1))};
inline constexpr Param p24[] = {req(u"arr", T::Variant),
                                opt(u"自动判断1num列转一维2num行转一维3二维完整转置4", T::Integer, number(1)),
                                opt(u"num", T::Integer, number(1))};
// The last parameter is a Variant whose default is the text "", not a number.
inline constexpr Param p25[] = {
    req(u"args", T::Variant), opt(u"row", T::Long, number(1)), opt(u"col", T::Long, number(1)),
    opt(u"指定行1指定列2", T::Integer, number(2)),
    opt(u"变体1Val2Str3Int4Lng5单精6双精7日期8布尔9字节10货币11Dec12求和13", T::Integer, number(1)),
    opt(u"num_start", T::Integer, number(0)), opt(u"num_end", T::Variant, text(u""))};
inline constexpr Param p26[] = {req(u"args", T::Variant), opt(u"num", T::Integer, number(1)),
                                opt(u"自动1指定行转置2指定列转置3整体转置4", T::Integer, number(1))};
inline constexpr Param p27[] = {req(u"name", T::String)};
inline constexpr Param p28[] = {opt(u"自匹配0_Excel1_Wps2", T::Integer, number(0)),
                                opt(u"ShowMode", T::Boolean, boolean(true)),
                                opt(u"仅获取已打开对象1未打开时可打开对象再获取2", T::Integer, number(2))};
inline constexpr Param p29[] = {req(u"WorkbookName", T::String), req(u"WorksheetName", T::String),
                                req(u"str_range", T::String),
                                req(u"返对象1返值2返提示信息3", T::Integer)};
inline constexpr Param p30[] = {opt(u"检测报告1", T::Integer, number(1))};
// The fourth parameter is a Variant defaulting to the number 1; the cookie is a String defaulting
// to "".
inline constexpr Param p31[] = {req(u"url", T::String), opt(u"post1_get2", T::Integer, number(1)),
                                opt(u"返ResponseText1返ResponseBody2", T::Integer, number(1)),
                                opt(u"WinHttp1XmlHttp2", T::Variant, number(1)),
                                opt(u"Cookie", T::String, text(u""))};
inline constexpr Param p32[] = {
    opt(u"client_id", T::String, text(u"")), opt(u"client_secret", T::String, text(u"")),
    opt(u"AI平台文字识别1_翻译平台2_AI平台文字识别全部3_人脸识别4", T::Integer, number(3)),
    opt(u"返子数组_1access_token_2expires_in3json字符", T::Variant)};
inline constexpr Param p33[] = {
    opt(u"AI平台文字识别1_翻译平台2_AI平台文字识别全部3_人脸识别4", T::Integer, number(3)),
    opt(u"返子数组_1AppID_2APIKey_3SecretKey", T::Variant)};
inline constexpr Param p34[] = {req(u"text", T::String),
                                opt(u"自动检测1中英2英中3中日4日中5简繁6繁简7", T::Integer, number(1)),
                                opt(u"Source", T::String, text(u"auto")),
                                opt(u"Target", T::String, text(u"auto")),
                                opt(u"AppID", T::String, text(u"")), opt(u"AppKey", T::String, text(u""))};
inline constexpr Param p35[] = {req(u"json", T::String),
                                opt(u"返解析value1完整keys字符串2完整keys数组3", T::Integer, number(1))};
// Nine parameters, the kMaxParams limit, shared only with p53; another parameter in either list
// would exceed it.
inline constexpr Param p36[] = {
    opt(u"重新连接1原连接2关闭连接3", T::Integer, number(1)), opt(u"database", T::String, text(u"")),
    opt(u"tablename", T::String, text(u"")), opt(u"No", T::Integer, number(1)),
    opt(u"host", T::String, text(u"")), opt(u"user", T::String, text(u"")),
    opt(u"Password", T::String, text(u"")), opt(u"Access1_MySQL2", T::Integer, number(2)),
    opt(u"pathname", T::String, text(u""))};
inline constexpr Param p37[] = {opt(u"获取完整记录集1录表达式2", T::Integer, number(1)),
                                opt(u"expression", T::String, text(u"")),
                                opt(u"tablename", T::String, text(u"")), opt(u"CursorType", T::Variant),
                                opt(u"LockType", T::Variant), opt(u"ByVal1ByRef2", T::Integer, number(2))};
inline constexpr Param p38[] = {
    opt(u"expression", T::String), opt(u"查询语句1操作语句2", T::Integer, number(1)),
    opt(u"database", T::String, text(u"")), opt(u"host", T::String, text(u"")),
    opt(u"user", T::String, text(u"")), opt(u"Password", T::String, text(u"")),
    opt(u"返子数组_字段名数组1_记录集数组2_记录集字符串3_本次sql语句4_查询是否正常5_rst对象6", T::Variant)};
inline constexpr Param p39[] = {req(u"sql", T::String),
                                opt(u"重新连接1原连接2关闭连接3", T::Integer, number(1)),
                                opt(u"查询语句返回二维数组_其他语句执行", T::Variant)};
inline constexpr Param p40[] = {
    opt(u"tablename", T::String, text(u"")),
    opt(u"GetRows得数组1For遍历得数组2Do遍历得数组3", T::Integer, number(1)),
    opt(u"重新连接1原连接2", T::Integer, number(1)),
    opt(u"返子数组_字段名数组1记录集数组2记录集字符串3本次sql语句4查询是否正常5_rst对象6", T::Variant)};
inline constexpr Param p43[] = {req(u"str_arr_判断语句", T::Variant), opt(u"num_限制字数", T::Integer, number(0)),
                                opt(u"str_追加限制文本", T::String, text(u"")),
                                opt(u"返子数组_是否有风险1提示语2", T::Variant)};
// Both String parameters are listed without defaults and so default to "" through opt().
inline constexpr Param p44[] = {opt(u"selector", T::String), opt(u"jsonValue", T::String),
                                opt(u"form导入1_table载入2_table追加3", T::Integer, number(1))};
inline constexpr Param p45[] = {opt(u"selector", T::String), opt(u"obj_json", T::Variant),
                                opt(u"form导入1_table载入2_table追加3", T::Integer, number(1))};
// Source has no default and arrives Missing, while Target defaults to "". count defaults to -1,
// the only negative default in the table.
inline constexpr Param p46[] = {req(u"text", T::String), opt(u"Source", T::Variant),
                                opt(u"Target", T::Variant, text(u"")), opt(u"start", T::Integer, number(1)),
                                opt(u"count", T::Integer, number(-1)),
                                opt(u"常规1报关单json返字符串2报关单json返对象3", T::Integer, number(1)),
                                opt(u"ByVal1ByRef2", T::Integer, number(1))};
inline constexpr Param p47[] = {req(u"data", T::Variant), opt(u"data_2", T::Variant), opt(u"data_3", T::Variant),
                                opt(u"打印1返字符串2", T::Integer, number(1))};
inline constexpr Param p48[] = {req(u"data", T::Variant), opt(u"data_2", T::Variant),
                                opt(u"打印1返字符串2", T::Integer, number(1))};
inline constexpr Param p49[] = {req(u"Section_pdf水印1ftp操作2", T::String), opt(u"Key", T::Variant),
                                opt(u"value", T::Variant), opt(u"pathname", T::String, text(u"zolv")),
                                opt(u"正常写入1清空所有value2", T::Integer, number(1)),
                                opt(u"返子数组_key数组1value数组2", T::Variant)};
// ifNO is an optional String without a listed default, so it defaults to "".
inline constexpr Param p50[] = {req(u"Section_pdf水印1ftp操作2", T::String), opt(u"Key", T::Variant),
                                opt(u"pathname", T::String, text(u"zolv")), opt(u"ifNO", T::String),
                                opt(u"正常读取1读取所有value2", T::Integer, number(1)),
                                opt(u"返子数组_key数组1value数组2", T::Variant)};
// port is a Long defaulting to 21; the three Strings default to "".
inline constexpr Param p51[] = {opt(u"server", T::String, text(u"")), opt(u"user", T::String, text(u"")),
                                opt(u"passwd", T::String, text(u"")), opt(u"port", T::Long, number(21)),
                                opt(u"自动1新开2关闭3", T::Integer, number(2))};
inline constexpr Param p53[] = {req(u"LocalPath", T::String), req(u"str_arr_filename", T::Variant),
                                opt(u"server", T::String, text(u"")), opt(u"user", T::String, text(u"")),
                                opt(u"passwd", T::String, text(u"")), opt(u"port", T::Long, number(21)),
                                opt(u"下载文件1上传文件2", T::Integer, number(1)),
                                opt(u"serverPath", T::String, text(u"/customs/")),
                                opt(u"msgbox提示", T::Boolean, boolean(false))};
inline constexpr Param p54[] = {opt(u"path", T::String, text(u"/")), opt(u"返子数组_name数组1大小数组2", T::Variant)};
// A Variant whose default is the text "/", like p25's Variant default "".
inline constexpr Param p55[] = {
    opt(u"str_arr", T::Variant, text(u"/")), opt(u"newName", T::Variant),
    opt(u"设置当前目录1返回当前目录2创建目录3删除目录4删除文件5文件大小6重命名7", T::Integer, number(1))};
inline constexpr Param p56[] = {req(u"sDir", T::String)};
// Shared by methods 58 and 59, so a change here changes the signature of both.
inline constexpr Param p58[] = {req(u"sDirectory", T::String)};
inline constexpr Param p60[] = {req(u"sRemote", T::String)};
inline constexpr Param p61[] = {req(u"sFile", T::String)};
inline constexpr Param p62[] = {req(u"sExisting", T::String), req(u"sNewName", T::String)};
inline constexpr Param p63[] = {req(u"text", T::String), opt(u"编码1解码2", T::Integer, number(1))};
// The only ByteArray parameter; it is required and by reference.
inline constexpr Param p64[] = {req(u"str", T::ByteArray)};
inline constexpr Param p65[] = {req(u"B64", T::String)};
inline constexpr Param p66[] = {opt(u"VarString", T::String, text(u"")),
                                opt(u"StrConv函数1逐字符转码2", T::Integer, number(1))};
// The only by-value parameter, made with byVal.
inline constexpr Param p67[] = {req(u"BinaryStr", T::Variant, byVal),
                                opt(u"StrConv函数1逐字符转码2", T::Integer, number(1))};
inline constexpr Param p68[] = {req(u"arr_str", T::Variant), opt(u"num", T::Integer, number(1)),
                                opt(u"按字符数1按分隔符数2", T::Integer, number(1)),
                                opt(u"分隔符", T::String, text(u","))};
inline constexpr Param p69[] = {req(u"nameS", T::Variant), opt(u"编码1解码2", T::Integer, number(1)),
                                opt(u"文件后缀部分不编解码_返一维数组", T::Variant)};
inline constexpr Param p70[] = {req(u"text", T::String), opt(u"分隔符", T::String, text(u",")),
                                opt(u"子数组下标为零1下标为一2", T::Integer, number(2)),
                                opt(u"正向1反向2", T::Integer, number(1)),
                                opt(u"返子数组_前部文本1后部文本2", T::Variant)};

// An empty span shared by all ten properties and by methods 41, 42, 52 and 57.
constexpr std::span<const Param> noParams{};

// Properties take dispatch ids 1 to 10, method n takes 100 + n.
constexpr Member prop(int16_t n, std::u16string_view name, Type type) {
    // The dispid is the number itself, e.g. prop(10, ...) gets dispid 10 and no parameters.
    return {n, name, Kind::Property, n, type, noParams};
}
constexpr Member method(int16_t n, std::u16string_view name, std::span<const Param> params,
                        Type result = Type::Variant) {
    // e.g. method(41, ...) gets dispid 141 and method(70, ...) 170. The result is Variant unless
    // given; methods 17, 20, 21, 34, 57 to 62, 65 and 67 name another.
    return {n, name, Kind::Method, 100 + n, result, params};
}
}  // namespace detail

// Properties come first, then methods in numeric order, so property n sits at index n - 1 and
// method n at index 9 + n; memberIndex returns these positions, e.g. 10 for method 1.
inline constexpr Member kMembers[] = {
    detail::prop(1, u"hConnection", Type::Long),
    detail::prop(2, u"cd", Type::Object),
    detail::prop(3, u"ed", Type::Object),
    detail::prop(4, u"xls_dll", Type::Object),
    detail::prop(5, u"xls", Type::Object),
    detail::prop(6, u"conn", Type::Object),
    detail::prop(7, u"rst", Type::Object),
    detail::prop(8, u"sql_rst", Type::String),
    detail::prop(9, u"table", Type::String),
    detail::prop(10, u"浏览器控制", Type::Boolean),

    detail::method(1, u"get_注册Dll文件", detail::p1),
    detail::method(2, u"getEleCss", detail::p2),
    detail::method(3, u"getElesCss", detail::p3),
    detail::method(4, u"进入当前显示框架模块", detail::p4),
    detail::method(5, u"get_JSON_stringify筛选用id组", detail::p5),
    detail::method(6, u"get_JSON_stringify筛选用id组_加贸版块", detail::p6),
    detail::method(7, u"get_当前报关单单项数据", detail::p7),
    detail::method(8, u"jQ直接val处理框架内元素", detail::p8),
    detail::method(9, u"get去除字符串首尾_双竖线", detail::p9),
    detail::method(10, u"json字符串解析_best", detail::p10),
    detail::method(11, u"json_get类型及预处理", detail::p11),
    detail::method(12, u"get_string_根据首尾标志取文本", detail::p12),
    detail::method(13, u"get解析json字符串_Eval返回可填表数组_优先", detail::p13),
    detail::method(14, u"get_取得一维数组", detail::p14),
    detail::method(15, u"get_取一维simple", detail::p15),
    detail::method(16, u"get_取一维simple_byval", detail::p16),
    detail::method(17, u"get_目标字符串_是否包含数组给定文本", detail::p17, Type::Boolean),
    detail::method(18, u"arr_get_具体数组种类", detail::p18),
    detail::method(19, u"myPush", detail::p19),
    detail::method(20, u"arr_is_1维or2维", detail::p20, Type::Integer),
    detail::method(21, u"arr_is_是否数组", detail::p21, Type::Boolean),
    detail::method(22, u"arr_数组信息", detail::p22),
    detail::method(23, u"get文本在数组中的个数", detail::p23),
    detail::method(24, u"myTranspose转置函数", detail::p24),
    detail::method(25, u"get_一维数组_转换元素数据类型", detail::p25),
    detail::method(26, u"get_arr_传入数据数组化", detail::p26),
    detail::method(27, u"判断进程是否存在", detail::p27),
    detail::method(28, u"get_xls", detail::p28),
    detail::method(29, u"get_Range指定工作薄指定地址", detail::p29),
    detail::method(30, u"get_检测报告", detail::p30),
    detail::method(31, u"a_POST_GET", detail::p31),
    detail::method(32, u"get_百度开发AccessToken", detail::p32),
    detail::method(33, u"get_百度开发者帐户参数", detail::p33),
    detail::method(34, u"a_百度翻译Translate", detail::p34, Type::String),
    detail::method(35, u"parse_baiduOCR_增值税发票", detail::p35),
    detail::method(36, u"DB_Connect数据库", detail::p36),
    detail::method(37, u"DB_RST_get_记录集", detail::p37),
    detail::method(38, u"DB_RST_get_直接SQL语句", detail::p38),
    detail::method(39, u"DB_查询执行", detail::p39),
    detail::method(40, u"DB_RST_get_数据库数据", detail::p40),
    detail::method(41, u"DB_Close", detail::noParams),
    detail::method(42, u"DB_is_connection", detail::noParams),
    detail::method(43, u"get_sql注入风险判断", detail::p43),
    detail::method(44, u"get_jsCode", detail::p44),
    detail::method(45, u"get_jsCode_传入对象", detail::p45),
    detail::method(46, u"myReplace", detail::p46),
    detail::method(47, u"dp", detail::p47),
    detail::method(48, u"debug_print", detail::p48),
    detail::method(49, u"iniFile_write", detail::p49),
    detail::method(50, u"iniFile_read", detail::p50),
    detail::method(51, u"ftp_Connection", detail::p51),
    detail::method(52, u"CloseConnection", detail::noParams),
    detail::method(53, u"ftp_文件上传下载", detail::p53),
    detail::method(54, u"ftp_文件目录列表", detail::p54),
    detail::method(55, u"ftp_综合处理", detail::p55),
    detail::method(56, u"ftp_SetFTPDirectory", detail::p56),
    detail::method(57, u"ftp_GetFTPDirectory", detail::noParams, Type::String),
    detail::method(58, u"CreateFTPDirectory", detail::p58, Type::Boolean),
    detail::method(59, u"RemoveFTPDirectory", detail::p58, Type::Boolean),
    detail::method(60, u"DeleteFTPFile", detail::p60, Type::Boolean),
    detail::method(61, u"GetFTPFileSize", detail::p61, Type::Long),
    detail::method(62, u"RenameFTPFile", detail::p62, Type::Boolean),
    detail::method(63, u"get_base64编解码", detail::p63),
    detail::method(64, u"Base64Encode", detail::p64),
    detail::method(65, u"Base64Decode", detail::p65, Type::ByteArray),
    detail::method(66, u"get_change_StringToBinary", detail::p66),
    detail::method(67, u"get_change_BinaryToString", detail::p67, Type::String),
    detail::method(68, u"get_取得一维数组_分割字符串", detail::p68),
    detail::method(69, u"get_文件名称编解码", detail::p69),
    detail::method(70, u"get_string_取分隔符前后文本", detail::p70),
};

// 80 entries: 10 properties plus 70 methods.
inline constexpr size_t kMemberCount = std::size(kMembers);
inline constexpr size_t kPropertyCount = 10;
inline constexpr size_t kMethodCount = 70;
// Catches an entry added or removed without changing the constants; it does not check how the
// entries split between properties and methods.
static_assert(kMemberCount == kPropertyCount + kMethodCount);

// The index in kMembers of the member with that name (compared ignoring case), or -1.
// Allocates nothing: the name is hashed as it is read.
int memberIndex(std::u16string_view name) noexcept;

// The position of a parameter of member `index` by name (ignoring case), or -1.
int paramIndex(size_t index, std::u16string_view name) noexcept;

// Whether a name is spelled exactly as a member's. Names are compared on every call by
// name: four characters at a time, inline, is several times quicker than the library's
// character-by-character compare or a call of memcmp.
inline bool sameSpelling(std::u16string_view a, std::u16string_view b) noexcept {
    // n counts char16_t units, not bytes.
    const size_t n = a.size();
    // Different lengths can never match, and this check also makes it valid to read b at the same
    // offsets as a.
    if (n != b.size()) return false;
    size_t i = 0;
    // Each pass compares four 16-bit units as one 64-bit word. With n = 10, the blocks at i = 0
    // and i = 4 are compared; the loop then stops at i = 8 because 12 > 10, and the tail loop
    // checks units 8 and 9.
    for (; i + 4 <= n; i += 4) {
        uint64_t x, y;
        // memcpy reads the eight bytes without the alignment and aliasing limits of a direct
        // uint64_t load; the condition i + 4 <= n keeps the read inside both views.
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        // Exact comparison of the raw units, so names that differ only in case fail here, unlike
        // memberIndex and paramIndex.
        if (x != y) return false;
    }
    // Handles the zero to three units left after the last full block.
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    // Two empty views skip both loops and compare equal.
    return true;
}

}  // namespace qm::dll
