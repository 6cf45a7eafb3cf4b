// The code behind each method of the member table. A method without code here is declared
// (its name resolves, the type library and the vtable carry it) and answers 438.
//
// Most of the array and text members run the libraries' routines, whose process-wide
// instances are shared with every object: only members that keep no state between calls
// are used.
#include "comlib/call_frame.h"
#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/environment/library_registration.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "lib/net/post_get.h"

namespace qm {

vb::Variant MyDll::get去除字符串首尾_双竖线(const vb::String& str_data, vb::String& str_标志) {
    if (str_标志.empty()) str_标志 = u"|^|";
    return myClassFiles().get去除字符串首尾_双竖线(vb::Variant(str_data), str_标志, 3, 1, 1);
}

vb::Variant MyDll::myPush(vb::Variant& data, const vb::Variant& element) {
    // The array library's appender grows a vector in amortised constant time and keeps a
    // lower bound other than 0 (the library's own form dropped the element there).
    myArray().myPush(data, element, 1);
    return {};
}

vb::Variant MyDll::get_取一维simple(vb::Variant& data, int32_t index, int16_t 取行1取列2自动3,
                                    int16_t 返一维1返单列2, int16_t ByVal1ByRef2) {
    // The library does not read a range: like any value that is no array, it becomes a
    // vector holding it.
    if (arr::isRange(data)) return deliverResult(data, arr::vectorOf({data}), ByVal1ByRef2);
    return myArray().get_取一维simple(data, index, 取行1取列2自动3, 返一维1返单列2, ByVal1ByRef2);
}

vb::Variant MyDll::myReplace(vb::String& text, const vb::Variant& Source, const vb::Variant& Target,
                             int16_t start, int16_t count, int16_t mode, int16_t ByVal1ByRef2) {
    // Mode 3 makes mode 2's replacements; the library has no driver to turn the text into
    // an object, so returning the result gives Empty.
    const bool asObject = mode == 3;
    vb::Variant t(text);
    vb::Variant result = myClassFiles().myReplace(t, Source, Target, start, count, asObject ? int16_t(2) : mode,
                                                  ByVal1ByRef2);
    if (ByVal1ByRef2 == 2 && t.isString()) text = t.str();
    return asObject ? vb::Variant() : result;
}

}  // namespace qm

namespace qm::dll {

namespace {

// Each function serves the member named above it: it takes the arguments from the call frame
// and puts back what the member changed in the caller's by-reference variables.

// get_注册Dll文件
vb::Variant registerDllMember(MyDll&, Frame& f) {
    // The shared registrar: regsvr32 elevated with the path as one argument, no shell;
    // it returns at once with the operation it started.
    return get_注册Dll文件(f.str(0), f.i16(1));
}

// get_JSON_stringify筛选用id组
vb::Variant filterIdsJsonMember(MyDll& self, Frame& f) {
    return self.get_JSON_stringify筛选用id组(f.i16(0), f.i16(1), f.i16(2));
}

// get_JSON_stringify筛选用id组_加贸版块
vb::Variant tradeFilterIdsJsonMember(MyDll& self, Frame& f) {
    return self.get_JSON_stringify筛选用id组_加贸版块(f.i16(0), f.i16(1));
}

// get去除字符串首尾_双竖线
vb::Variant trimMarksMember(MyDll& self, Frame& f) {
    vb::String mark = f.str(1);
    vb::Variant result = self.get去除字符串首尾_双竖线(f.str(0), mark);
    if (mark != f.str(1)) f.set(1, vb::Variant(mark));
    return result;
}

// json字符串解析_best
vb::Variant parseJsonMember(MyDll& self, Frame& f) {
    // The caller's text receives the prepared (and cut) text.
    vb::String json = f.str(0);
    vb::Variant result = self.json字符串解析_best(json, f.arg(1), f.i16(2), f.i16(3), f.arg(4), f.flag(5), f.str(6));
    if (json != f.str(0)) f.set(0, vb::Variant(std::move(json)));
    return result;
}

// json_get类型及预处理
vb::Variant jsonTypeMember(MyDll& self, Frame& f) { return self.json_get类型及预处理(f.str(0)); }

// get_string_根据首尾标志取文本
vb::Variant textBetweenMarksMember(MyDll& self, Frame& f) {
    return self.get_string_根据首尾标志取文本(f.str(0), f.str(1), f.str(2), f.i16(3), f.i16(4));
}

// get解析json字符串_Eval返回可填表数组_优先
vb::Variant jsonToSheetArrayMember(MyDll& self, Frame& f) {
    return self.get解析json字符串_Eval返回可填表数组_优先(f.str(0), f.str(1));
}

// get_取得一维数组
vb::Variant oneDimensionalMember(MyDll& self, Frame& f) {
    return self.get_取得一维数组(f.arg(0), f.i32(1), f.i16(2), f.i16(3), f.str(4), f.i16(5));
}

// get_取一维simple
vb::Variant simpleVectorMember(MyDll& self, Frame& f) {
    vb::Variant data = f.arg(0);
    const int16_t byRef = f.i16(4);
    vb::Variant result = self.get_取一维simple(data, f.i32(1), f.i16(2), f.i16(3), byRef);
    if (byRef == 2) f.set(0, std::move(data));
    return result;
}

// get_取一维simple_byval
vb::Variant simpleVectorByValMember(MyDll&, Frame& f) {
    return myArray().get_取一维simple_byval(f.arg(0), f.i32(1), f.i16(2), f.i16(3));
}

// get_目标字符串_是否包含数组给定文本
vb::Variant containsAnyTextMember(MyDll& self, Frame& f) {
    return vb::Variant(self.get_目标字符串_是否包含数组给定文本(f.str(0), f.arg(1), f.i16(2), f.flag(3)));
}

// arr_get_具体数组种类
vb::Variant arrayKindMember(MyDll&, Frame& f) { return myArray().arr_get_具体数组种类(f.arg(0)); }

// myPush
vb::Variant pushMember(MyDll& self, Frame& f) {
    return self.myPush(f.out(0), f.arg(1));
}

// arr_is_1维or2维
vb::Variant dimensionsMember(MyDll&, Frame& f) { return vb::Variant(myArray().arr_is_1维or2维(f.arg(0))); }

// arr_is_是否数组
vb::Variant isArrayMember(MyDll&, Frame& f) { return myArray().arr_is_是否数组(f.arg(0)); }

// arr_数组信息
vb::Variant arrayInfoMember(MyDll& self, Frame& f) { return self.arr_数组信息(f.arg(0)); }

// get文本在数组中的个数
vb::Variant textCountMember(MyDll& self, Frame& f) {
    // A range in `data` is replaced by its values in the caller's variable.
    if (arr::isRange(f.arg(0))) return self.get文本在数组中的个数(f.out(0), f.str(1), f.i16(2), f.i16(3));
    vb::Variant data = f.arg(0);
    return self.get文本在数组中的个数(data, f.str(1), f.i16(2), f.i16(3));
}

// myTranspose转置函数
vb::Variant transposeMember(MyDll& self, Frame& f) {
    return self.myTranspose转置函数(f.arg(0), f.i16(1), f.i16(2));
}

// get_一维数组_转换元素数据类型
vb::Variant convertElementsMember(MyDll&, Frame& f) {
    return myArray().get_一维数组_转换元素数据类型(f.arg(0), f.i32(1), f.i32(2), f.i16(3), f.i16(4), f.i16(5),
                                                 f.arg(6));
}

// get_arr_传入数据数组化
vb::Variant asArrayMember(MyDll&, Frame& f) {
    // No separator: a text is never cut into pieces.
    return myArray().get_arr_传入数据数组化(f.arg(0), f.i16(1), f.i16(2), vb::String());
}

// a_POST_GET
vb::Variant postGetMember(MyDll&, Frame& f) {
    // The assistant's request routine; its POST carries no body with either client kind,
    // which is the library's form too.
    return net::a_POST_GET(f.str(0), f.i16(1), f.i16(2), f.arg(3), f.str(4));
}

// get_jsCode
vb::Variant jsCodeMember(MyDll& self, Frame& f) { return self.get_jsCode(f.str(0), f.str(1), f.i16(2)); }

// get_jsCode_传入对象
vb::Variant jsCodeForObjectMember(MyDll& self, Frame& f) {
    return self.get_jsCode_传入对象(f.str(0), f.i16(2));  // the object goes to the script, not here

}

// myReplace
vb::Variant replaceMember(MyDll& self, Frame& f) {
    vb::String text = f.str(0);
    vb::Variant result = self.myReplace(text, f.arg(1), f.arg(2), f.i16(3), f.i16(4), f.i16(5), f.i16(6));
    if (f.i16(6) == 2) f.set(0, vb::Variant(std::move(text)));
    return result;
}

// dp
vb::Variant dpMember(MyDll& self, Frame& f) {
    return self.dp(f.arg(0), f.arg(1), f.arg(2), f.i16(3));
}

// debug_print
vb::Variant debugPrintMember(MyDll& self, Frame& f) {
    return self.debug_print(f.arg(0), f.arg(1), f.i16(2));
}

// get_base64编解码
vb::Variant base64Member(MyDll&, Frame& f) {
    return myClassFiles().get_base64编解码(f.str(0), f.i16(1));
}

// Base64Encode
vb::Variant base64EncodeMember(MyDll&, Frame& f) {
    vb::Variant bytes = f.arg(0);
    return myClassFiles().Base64Encode(bytes);
}

// Base64Decode
vb::Variant base64DecodeMember(MyDll&, Frame& f) {
    // The routine cuts the caller's text at its first "=".
    vb::String text = f.str(0);
    vb::Variant result = myClassFiles().Base64Decode(text);
    if (text != f.str(0)) f.set(0, vb::Variant(std::move(text)));
    return result;
}

// get_change_StringToBinary
vb::Variant stringToBinaryMember(MyDll&, Frame& f) {
    return myClassFiles().get_change_StringToBinary(f.str(0), f.i16(1));
}

// get_change_BinaryToString
vb::Variant binaryToStringMember(MyDll&, Frame& f) {
    return vb::Variant(myClassFiles().get_change_BinaryToString(f.arg(0), f.i16(1)));
}

// get_取得一维数组_分割字符串
vb::Variant splitToVectorMember(MyDll&, Frame& f) {
    // A short last piece is always kept.
    return myArray().get_取得一维数组_分割字符串(f.arg(0), f.i16(1), f.i16(2), f.str(3), 1);
}

// get_文件名称编解码
vb::Variant fileNameCodingMember(MyDll&, Frame& f) {
    return myFolder().get_文件名称编解码(f.out(0), f.i16(1));
}

// get_string_取分隔符前后文本
vb::Variant textAroundSeparatorMember(MyDll&, Frame& f) {
    return myClassFiles().get_string_取分隔符前后文本(f.arg(0), f.str(1), f.i16(2), f.i16(3));
}

constexpr size_t method(int number) { return kPropertyCount + size_t(number) - 1; }

constexpr std::array<Body, kMemberCount> bodies() {
    std::array<Body, kMemberCount> b{};

    b[method(1)] = registerDllMember;
    b[method(5)] = filterIdsJsonMember;
    b[method(6)] = tradeFilterIdsJsonMember;
    b[method(9)] = trimMarksMember;
    b[method(10)] = parseJsonMember;
    b[method(11)] = jsonTypeMember;
    b[method(12)] = textBetweenMarksMember;
    b[method(13)] = jsonToSheetArrayMember;
    b[method(14)] = oneDimensionalMember;
    b[method(15)] = simpleVectorMember;
    b[method(16)] = simpleVectorByValMember;
    b[method(17)] = containsAnyTextMember;
    b[method(18)] = arrayKindMember;
    b[method(19)] = pushMember;
    b[method(20)] = dimensionsMember;
    b[method(21)] = isArrayMember;
    b[method(22)] = arrayInfoMember;
    b[method(23)] = textCountMember;
    b[method(24)] = transposeMember;
    b[method(25)] = convertElementsMember;
    b[method(26)] = asArrayMember;
    b[method(31)] = postGetMember;
    b[method(44)] = jsCodeMember;
    b[method(45)] = jsCodeForObjectMember;
    b[method(46)] = replaceMember;
    b[method(47)] = dpMember;
    b[method(48)] = debugPrintMember;
    b[method(63)] = base64Member;
    b[method(64)] = base64EncodeMember;
    b[method(65)] = base64DecodeMember;
    b[method(66)] = stringToBinaryMember;
    b[method(67)] = binaryToStringMember;
    b[method(68)] = splitToVectorMember;
    b[method(69)] = fileNameCodingMember;
    b[method(70)] = textAroundSeparatorMember;

    // The members that reach outside the library (service_members.h).
    b[method(27)] = processExistsMember;
    b[method(28)] = getXlsMember;
    b[method(29)] = getRangeMember;
    b[method(30)] = statusReportMember;
    b[method(32)] = baiduTokenMember;
    b[method(33)] = baiduAccountMember;
    b[method(34)] = baiduTranslateMember;
    b[method(35)] = invoiceFieldsMember;
    b[method(36)] = dbConnectMember;
    b[method(37)] = dbRecordsetMember;
    b[method(38)] = dbDirectSqlMember;
    b[method(39)] = dbQueryMember;
    b[method(40)] = dbDataMember;
    b[method(41)] = dbCloseMember;
    b[method(42)] = dbIsConnectionMember;
    b[method(43)] = sqlScreeningMember;
    b[method(49)] = iniWriteMember;
    b[method(50)] = iniReadMember;
    b[method(51)] = ftpConnectMember;
    b[method(52)] = ftpCloseMember;
    b[method(53)] = ftpTransferMember;
    b[method(54)] = ftpListMember;
    b[method(55)] = ftpBatchMember;
    b[method(56)] = ftpSetDirectoryMember;
    b[method(57)] = ftpGetDirectoryMember;
    b[method(58)] = ftpCreateDirectoryMember;
    b[method(59)] = ftpRemoveDirectoryMember;
    b[method(60)] = ftpDeleteFileMember;
    b[method(61)] = ftpFileSizeMember;
    b[method(62)] = ftpRenameMember;
    b[method(2)] = elementMember;
    b[method(3)] = elementsMember;
    b[method(4)] = shownFrameMember;
    b[method(7)] = declarationFieldMember;
    b[method(8)] = fieldValueMember;
    return b;
}

}  // namespace

constinit const std::array<Body, kMemberCount> kBodies = bodies();

}  // namespace qm::dll
