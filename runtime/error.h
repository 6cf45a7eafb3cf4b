// VB run-time errors: a number, a source and a description as a zh-CN VB host shows them.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "runtime/string.h"

namespace vb {

// The run-time error numbers the runtime raises itself.
namespace err {
constexpr int32_t InvalidProcedureCall = 5;   // 无效的过程调用或参数
constexpr int32_t Overflow = 6;               // 溢出
constexpr int32_t OutOfMemory = 7;            // 内存不足
constexpr int32_t SubscriptOutOfRange = 9;    // 下标越界
constexpr int32_t ArrayFixedOrLocked = 10;    // 该数组被固定或暂时锁定
constexpr int32_t DivisionByZero = 11;        // 除数为零
constexpr int32_t TypeMismatch = 13;          // 类型不匹配
constexpr int32_t OutOfStringSpace = 14;      // 字符串空间不足
constexpr int32_t FileNotFound = 53;          // 文件未找到
constexpr int32_t PathNotFound = 76;          // 路径未找到
constexpr int32_t ObjectVariableNotSet = 91;  // 对象变量或 With 块变量未设置
constexpr int32_t InvalidPattern = 93;        // 无效的模式字符串
constexpr int32_t InvalidUseOfNull = 94;      // 无效使用 Null
constexpr int32_t CannotCreateObject = 429;   // ActiveX 部件不能创建对象
constexpr int32_t ObjectRequired = 424;       // 要求对象
constexpr int32_t NoSuchMember = 438;         // 对象不支持该属性或方法
constexpr int32_t ArgumentNotOptional = 449;  // 参数不可选
constexpr int32_t WrongNumberOfArguments = 450;  // 错误的参数号或无效的属性赋值
constexpr int32_t DuplicateKey = 457;         // 此键已经与该集合的一个元素相关联
constexpr int32_t AutomationError = 440;      // Automation 错误
}  // namespace err

class Error : public std::exception {
public:
    // The description defaults to the one a zh-CN VB host shows for the number.
    explicit Error(int32_t number, String description = {}, String source = {});

    int32_t number() const noexcept { return number_; }
    const String& description() const noexcept { return description_; }
    const String& source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int32_t number_;
    String description_;
    String source_;
    std::string what_;
};

[[noreturn]] void raise(int32_t number, String description = {}, String source = {});

// The zh-CN description of a run-time error number; "应用程序定义的错误或对象定义的错误"
// for numbers without one of their own, as VB answers.
String errorDescription(int32_t number);

}  // namespace vb
