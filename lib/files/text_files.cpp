// Text files in the charsets the users' files come in: GBK (GB2312), UTF-8, UTF-16 and Big5,
// recognised by their first two bytes.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "lib/files/my_class_files.h"
#include "runtime/codepage.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr StringView kReaderNames[] = {u"GBK", u"GB2312", u"UTF-8", u"Unicode", u"Big5"};
constexpr StringView kWriterNames = u"GBK,GB2312,UTF8,Unicode,Big5";
constexpr StringView kConverterNames[] = {u"GB2312", u"GBK", u"UTF-8", u"Unicode", u"Big5"};

// The bytes a charset's marked files begin with.
std::string_view bomOf(unsigned codePage) {
    switch (codePage) {
        case vb::codepage::kCodePageUtf8: return "\xEF\xBB\xBF";
        case vb::codepage::kCodePageUtf16Le: return "\xFF\xFE";
        case 1201: return "\xFE\xFF";
        default: return {};
    }
}

// The bytes of a file in a named charset without the charset's mark, which is not text, and
// the code page to read them in: a "Unicode" file marked big-endian is read as such. Nothing
// for a name no layer knows.
std::optional<unsigned> bodyOf(std::string_view& bytes, StringView charset) {
    unsigned cp = vb::codepage::codePageFromCharset(charset);
    if (cp == 0) return std::nullopt;
    if (cp == vb::codepage::kCodePageUtf16Le && bytes.substr(0, 2) == "\xFE\xFF") cp = 1201;
    const std::string_view bom = bomOf(cp);
    if (!bom.empty() && bytes.substr(0, bom.size()) == bom) bytes.remove_prefix(bom.size());
    return cp;
}

// The text of a file's bytes in a named charset.
std::optional<String> decodeNamed(std::string_view bytes, StringView charset) {
    const std::optional<unsigned> cp = bodyOf(bytes, charset);
    if (!cp) return std::nullopt;
    return vb::codepage::decode(bytes, *cp);
}

// The same, made straight into the Variant that will hold it: a large file's text is never
// copied. Without the line break the file ends with.
std::optional<Variant> readNamed(StringView pathname, StringView charset) {
    const std::optional<std::string> bytes = platform::readFile(pathname);
    if (!bytes) return std::nullopt;
    std::string_view body = *bytes;
    const std::optional<unsigned> cp = bodyOf(body, charset);
    if (!cp) return std::nullopt;
    vb::TextBuilder text;
    vb::codepage::decode(body, *cp, text);
    const StringView t = text.view();
    if (!t.empty() && (t.back() == u'\r' || t.back() == u'\n')) text.truncate(t.size() - 1);
    return text.take();
}

// The bytes of a text written in a named charset: UTF-8 and UTF-16 files begin with their
// mark. With `exact`, nothing when a character has no form in the charset.
std::optional<std::string> encodeNamed(StringView text, StringView charset, bool exact) {
    const unsigned cp = vb::codepage::codePageFromCharset(charset);
    if (cp == 0) return std::nullopt;
    if (exact) {
        std::optional<std::string> body = vb::codepage::encodeExact(text, cp);
        if (body) body->insert(0, bomOf(cp));
        return body;
    }
    // The text goes in after its mark: a large file's bytes are not moved to make room.
    std::string bytes(bomOf(cp));
    vb::codepage::encodeAppend(bytes, text, cp);
    return bytes;
}

// The charset a write names: item `No` of the writers' list, else `Encode`.
String writerCharset(StringView Encode, int16_t No) {
    if (No > 0) {
        const vb::Array names = vb::Split(kWriterNames, u",");
        if (No <= names.ubound() + 1) return vb::String(names.get(No - 1).str());
    }
    return String(Encode);
}

void writeNamed(StringView pathname, StringView text, StringView charset) {
    if (const std::optional<std::string> bytes = encodeNamed(text, charset, false))
        platform::writeFile(pathname, *bytes);
}

// The first two bytes of a file (a byte it does not have counts as 0).
std::pair<uint8_t, uint8_t> headOf(StringView pathname) {
    uint8_t b[2] = {0, 0};
    std::ifstream in(platform::toNative(pathname), std::ios::binary);
    if (in) in.read(reinterpret_cast<char*>(b), 2);
    return {b[0], b[1]};
}

String hexOf(uint8_t b) { return vb::TextOf(vb::Hex(Variant(b))); }

}  // namespace

Variant MyClassFiles::txtFile_get_EncodeFormat(StringView pathname) {
    const auto [b0, b1] = headOf(pathname);
    const String t = hexOf(b0) + hexOf(b1);
    if (t == u"FFFE") return Variant(u"Unicode");
    if (t == u"FEFF") return Variant(u"Unicode big endian");
    if (t == u"EFBB") return Variant(u"UTF-8");
    if (t == u"319") return Variant(u"GB2312");
    return Variant(u"ANSI");
}

Variant MyClassFiles::txtFile_readFile(StringView pathname, int16_t kind, int16_t charset,
                                       StringView 原字符, StringView 目标字符, int16_t 替换次数,
                                       StringView 最终分隔字符, int16_t 繁转简1简转繁2) {
    const String name = charset >= 1 && charset <= 5 ? String(kReaderNames[charset - 1])
                                                    : vb::TextOf(txtFile_get_EncodeFormat(pathname));
    std::optional<Variant> text = readNamed(pathname, name);
    if (!text) {
        // What an unreadable file gives, by kind.
        if (kind == 1) return Variant(u"");
        if (kind == 2) return Variant(vb::Array::strings({}));
        if (kind == 4) return Variant(vb::Array::vector({}));
        return {};
    }
    // A plain read keeps the text it decoded; only the changes below make new ones.
    Variant& read = *text;
    const bool replacing = !原字符.empty() && 替换次数 > 0;
    if (replacing || !最终分隔字符.empty() || 繁转简1简转繁2 == 1 || 繁转简1简转繁2 == 2) {
        String t(read.str());
        if (replacing) {
            for (int32_t round = 0; round < 替换次数 && t.find(原字符) != String::npos; ++round)
                t = vb::Replace(t, 原字符, 目标字符);
        }
        if (!最终分隔字符.empty()) t = vb::Replace(t, 目标字符, 最终分隔字符);
        read = Variant(t);
        if (繁转简1简转繁2 == 1 || 繁转简1简转繁2 == 2) {
            const Variant converted = get_繁简字体转换(std::move(read), 繁转简1简转繁2, 1).array().get(0);
            read = converted.isString() ? converted : Variant(vb::TextOf(converted));
        }
    }
    const StringView t = read.str();
    switch (kind) {
        case 1: return read;
        case 2: return Variant(vb::Split(t, u"\n"));
        case 3: return get_change_StringToBinary(t, 1);
        case 4: {
            const vb::Array lines = vb::Split(t, u"\n");
            vb::Array out(vb::vbVariant, {vb::Bound{0, lines.ubound()}});
            for (int32_t i = 0; i <= lines.ubound(); ++i)
                out.set(i, Variant(vb::Split(lines.get(i).str(), 目标字符)));
            return Variant(std::move(out));
        }
        default: return {};
    }
}

Variant MyClassFiles::txtFile_写入文本(String& pathname, String& str_写入文本, int16_t mode,
                                      String& Encode, int16_t No) {
    Encode = writerCharset(Encode, No);
    if (mode == 2 || mode == 3) {
        // The old content is read by its mark when it has one, else in the charset about to
        // be written; a file that exists and cannot be read is left alone.
        String old;
        if (platform::fileExists(pathname)) {
            const std::optional<std::string> bytes = platform::readFile(pathname);
            if (!bytes) return {};
            const String detected = vb::TextOf(txtFile_get_EncodeFormat(pathname));
            const bool marked = detected == u"Unicode" || detected == u"Unicode big endian" ||
                                detected == u"UTF-8";
            const std::optional<String> text = decodeNamed(*bytes, marked ? detected : Encode);
            if (!text) return {};
            old = *text;
            if (!old.empty() && (old.back() == u'\r' || old.back() == u'\n')) old.pop_back();
        }
        str_写入文本 = mode == 2 ? str_写入文本 + u"\n" + old : old + u"\n" + str_写入文本;
    }
    writeNamed(pathname, str_写入文本, Encode);
    return {};
}

Variant MyClassFiles::txtFile_写入文本(StringView pathname, StringView str_写入文本, int16_t mode,
                                      StringView Encode, int16_t No) {
    // Only the joins of modes 2 and 3 change the caller's text: a plain write does not copy it.
    if (mode != 2 && mode != 3) {
        writeNamed(pathname, str_写入文本, writerCharset(Encode, No));
        return {};
    }
    String p(pathname), t(str_写入文本), e(Encode);
    return txtFile_写入文本(p, t, mode, e, No);
}

Variant MyClassFiles::txtFile_转换编码格式(StringView pathname, int16_t target) {
    const String targetName = target >= 1 && target <= 5 ? String(kConverterNames[target - 1]) : String();
    const String current = vb::TextOf(txtFile_get_EncodeFormat(pathname));
    if (targetName == current) return Variant(u"编码格式相同，无需转换！");
    // Only a complete conversion replaces the file: read, every character held by the
    // target charset, written whole. Otherwise the file stays as it was.
    const std::optional<std::string> bytes = platform::readFile(pathname);
    if (!bytes) return Variant(u"");
    const std::optional<String> text = decodeNamed(*bytes, current);
    if (!text) return Variant(u"");
    const std::optional<std::string> out = encodeNamed(*text, targetName, true);
    if (!out || !platform::writeFile(pathname, *out)) return Variant(u"");
    return Variant(current + u"转换了" + targetName);
}

}  // namespace qm
