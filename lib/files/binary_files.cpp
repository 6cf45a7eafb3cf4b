// Files as bytes, and texts as their bytes in the ANSI code page.
#include <optional>
#include <string>

#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "runtime/codepage.h"
#include "platform/files.h"
#include "runtime/byte_string.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

std::string_view asChars(std::span<const uint8_t> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The bytes a value carries: a Byte() array's, or a byte string's; nothing for other values.
std::optional<std::string> bytesOf(const Variant& v) {
    if (v.isArray() && v.array().elemType() == vb::vbByte && v.array().dims() <= 1)
        return std::string(asChars(v.array().byteData()));
    if (v.isString()) return vb::bytesOfString(v);
    return std::nullopt;
}

Variant byteArray(std::string_view bytes) {
    return vb::Array::bytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace

Variant MyClassFiles::get_Binary二进制读取文件(StringView pathname, StringView target_pathname) {
    const std::optional<std::string> bytes = platform::readFile(pathname);
    // A source that cannot be read leaves the target as it was.
    if (bytes && !target_pathname.empty()) platform::writeFile(target_pathname, *bytes);
    return byteArray(bytes.value_or(std::string()));
}

Variant MyClassFiles::get_Binary二进制写入文件(Variant& BinaryStr, StringView pathname, int16_t mode) {
    if (mode == 1 || mode == 2) {
        if (const std::optional<std::string> bytes = bytesOf(BinaryStr))
            platform::writeFile(pathname, *bytes);
    }
    String path(pathname);
    myFolder().wait_单文件或文件夹存在(path, u"", 5, 1);
    platform::sleep(200);
    return {};
}

Variant MyClassFiles::get_change_StringToBinary(StringView VarString, int16_t mode) {
    if (VarString.empty()) return {};
    if (mode == 1) return byteArray(vb::codepage::encode(VarString, vb::codepage::kAnsiCodePage));
    if (mode != 2) return {};
    std::string bytes;
    bytes.reserve(VarString.size() * 2);
    for (size_t i = 0; i < VarString.size(); ++i) {
        int32_t code = vb::Asc(VarString.substr(i, 1));
        if (code < 0) code += 65536;
        if (code < 256) {
            // The low byte of the character itself, whatever its ANSI code (a character
            // the code page lacks has Asc "?").
            bytes.push_back(char(VarString[i] & 0xFF));
        } else {
            bytes.push_back(char(code >> 8));
            bytes.push_back(char(code & 0xFF));
        }
    }
    return vb::byteString(bytes);
}

String MyClassFiles::get_change_BinaryToString(const Variant& BinaryStr, int16_t mode) {
    if (BinaryStr.isNull()) return {};
    const std::string bytes = bytesOf(BinaryStr).value_or(std::string());
    if (mode == 1) return vb::codepage::decode(bytes, vb::codepage::kAnsiCodePage);
    if (mode != 2) return {};
    String out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = uint8_t(bytes[i]);
        if (b < 0x80) {
            out.push_back(char16_t(b));
            continue;
        }
        // A lead byte with the byte after it: one character of the code page; a pair the
        // code page does not have adds nothing.
        if (i + 1 < bytes.size())
            vb::resume([&] { out += vb::Chr(int32_t(b) << 8 | uint8_t(bytes[i + 1])); });
        ++i;
    }
    return out;
}

}  // namespace qm
