// The interface of MyDll as the workbooks' macros see it, written out for the tests on their
// own (not read from comlib's member table, so that a change of the table shows): the ten
// properties and the 70 methods in interface order.
#pragma once

#include <array>
#include <string_view>

namespace qm::testing {

inline constexpr std::array<std::u16string_view, 10> kPropertyNames = {
    u"hConnection", u"cd", u"ed", u"xls_dll", u"xls", u"conn", u"rst", u"sql_rst", u"table", u"浏览器控制"};

inline constexpr std::array<std::u16string_view, 70> kMethodNames = {
    u"get_注册Dll文件",
    u"getEleCss",
    u"getElesCss",
    u"进入当前显示框架模块",
    u"get_JSON_stringify筛选用id组",
    u"get_JSON_stringify筛选用id组_加贸版块",
    u"get_当前报关单单项数据",
    u"jQ直接val处理框架内元素",
    u"get去除字符串首尾_双竖线",
    u"json字符串解析_best",
    u"json_get类型及预处理",
    u"get_string_根据首尾标志取文本",
    u"get解析json字符串_Eval返回可填表数组_优先",
    u"get_取得一维数组",
    u"get_取一维simple",
    u"get_取一维simple_byval",
    u"get_目标字符串_是否包含数组给定文本",
    u"arr_get_具体数组种类",
    u"myPush",
    u"arr_is_1维or2维",
    u"arr_is_是否数组",
    u"arr_数组信息",
    u"get文本在数组中的个数",
    u"myTranspose转置函数",
    u"get_一维数组_转换元素数据类型",
    u"get_arr_传入数据数组化",
    u"判断进程是否存在",
    u"get_xls",
    u"get_Range指定工作薄指定地址",
    u"get_检测报告",
    u"a_POST_GET",
    u"get_百度开发AccessToken",
    u"get_百度开发者帐户参数",
    u"a_百度翻译Translate",
    u"parse_baiduOCR_增值税发票",
    u"DB_Connect数据库",
    u"DB_RST_get_记录集",
    u"DB_RST_get_直接SQL语句",
    u"DB_查询执行",
    u"DB_RST_get_数据库数据",
    u"DB_Close",
    u"DB_is_connection",
    u"get_sql注入风险判断",
    u"get_jsCode",
    u"get_jsCode_传入对象",
    u"myReplace",
    u"dp",
    u"debug_print",
    u"iniFile_write",
    u"iniFile_read",
    u"ftp_Connection",
    u"CloseConnection",
    u"ftp_文件上传下载",
    u"ftp_文件目录列表",
    u"ftp_综合处理",
    u"ftp_SetFTPDirectory",
    u"ftp_GetFTPDirectory",
    u"CreateFTPDirectory",
    u"RemoveFTPDirectory",
    u"DeleteFTPFile",
    u"GetFTPFileSize",
    u"RenameFTPFile",
    u"get_base64编解码",
    u"Base64Encode",
    u"Base64Decode",
    u"get_change_StringToBinary",
    u"get_change_BinaryToString",
    u"get_取得一维数组_分割字符串",
    u"get_文件名称编解码",
    u"get_string_取分隔符前后文本"};

// The methods (by number, from 1) that this build answers, with the number of their
// required parameters; the others are declared and answer 438.
struct CalledMethod {
    int number;
    int required;
};
inline constexpr std::array<CalledMethod, 70> kCalledMethods = {{
    {1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 1}, {6, 0}, {7, 1}, {8, 2}, {9, 2}, {10, 1}, {11, 1}, {12, 1}, {13, 2}, {14, 1}, {15, 1}, {16, 1}, {17, 2},
    {18, 1}, {19, 2}, {20, 1}, {21, 1}, {22, 1}, {23, 2}, {24, 1}, {25, 1}, {26, 1}, {27, 1}, {28, 0}, {29, 4}, {30, 0}, {31, 1}, {32, 0}, {33, 0}, {34, 1}, {35, 1}, {36, 0}, {37, 0}, {38, 0}, {39, 1}, {40, 0}, {41, 0}, {42, 0}, {43, 1}, {44, 0},
    {45, 0}, {46, 1}, {47, 1}, {48, 1}, {49, 1}, {50, 1}, {51, 0}, {52, 0}, {53, 2}, {54, 0}, {55, 0}, {56, 1}, {57, 0}, {58, 1}, {59, 1}, {60, 1}, {61, 1}, {62, 2}, {63, 1}, {64, 1}, {65, 1}, {66, 0}, {67, 1}, {68, 1}, {69, 1},
    {70, 1},
}};

}  // namespace qm::testing
