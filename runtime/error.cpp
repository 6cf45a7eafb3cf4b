/*
 * Turns run-time error numbers into their zh-CN descriptions and builds the Error exception that
 * carries a number, a description and a source. The constructor fills in the stock description
 * whenever none is given, and composes the UTF-8 text that what() returns. raise throws such an
 * Error.
 */
#include "runtime/error.h"

namespace vb {

// Numbers without a case here, such as 32811, fall to the default description.
String errorDescription(int32_t number) {
    switch (number) {
        case 3: return u"无 GoSub 返回";
        case 5: return u"无效的过程调用或参数";
        case 6: return u"溢出";
        case 7: return u"内存不足";
        case 9: return u"下标越界";
        case 10: return u"该数组被固定或暂时锁定";
        case 11: return u"除数为零";
        case 13: return u"类型不匹配";
        case 14: return u"字符串空间不足";
        case 17: return u"不能执行所需的操作";
        case 28: return u"堆栈空间不足";
        case 52: return u"错误的文件名或号码";
        case 53: return u"文件未找到";
        case 54: return u"错误的文件方式";
        case 55: return u"文件已打开";
        case 57: return u"设备 I/O 错误";
        case 58: return u"文件已存在";
        case 61: return u"磁盘已满";
        case 62: return u"输入超出文件尾";
        case 67: return u"文件过多";
        case 68: return u"设备不可用";
        case 70: return u"没有权限";
        case 71: return u"磁盘未准备好";
        case 74: return u"不能用其他磁盘机重命名";
        case 75: return u"路径/文件访问错误";
        case 76: return u"路径未找到";
        case 91: return u"对象变量或 With 块变量未设置";
        case 92: return u"For 循环未初始化";
        case 93: return u"无效的模式字符串";
        case 94: return u"无效使用 Null";
        case 424: return u"要求对象";
        case 429: return u"ActiveX 部件不能创建对象";
        case 438: return u"对象不支持该属性或方法";
        case 440: return u"Automation 错误";
        case 445: return u"对象不支持此操作";
        case 446: return u"对象不支持命名参数";
        case 448: return u"未找到命名参数";
        case 449: return u"参数不可选";
        case 450: return u"错误的参数号或无效的属性赋值";
        case 451: return u"Property let 过程未定义，property get 过程未返回对象";
        case 457: return u"此键已经与该集合的一个元素相关联";
        case 458: return u"变量使用了一个 Visual Basic 不支持的自动化类型";
        default: return u"应用程序定义的错误或对象定义的错误";
    }
}

// An explicitly empty description cannot be told apart from none, so it also takes the stock text.
Error::Error(int32_t number, String description, String source)
    : number_(number),
      description_(description.empty() ? errorDescription(number) : std::move(description)),
      source_(std::move(source)) {
    // Built once and kept as a member because what() returns a pointer into it; number 5 gives
    // "run-time error 5: " followed by its description in UTF-8.
    what_ = "run-time error " + std::to_string(number_) + ": " + toUtf8(description_);
}

void raise(int32_t number, String description, String source) {
    throw Error(number, std::move(description), std::move(source));
}

}  // namespace vb
