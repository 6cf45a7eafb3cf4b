/*
 * Turns XML bytes into an element tree. parseXml first picks the encoding: a UTF-16 byte-order
 * mark, otherwise a UTF-8 mark or the declaration's encoding read through a code page, with UTF-8
 * as the default. It then hands the UTF-16 text to Parser. Parser is a recursive descent over the
 * text with one cursor. It keeps only local names, drops namespace declarations, comments and
 * processing instructions, and records only its first error together with its position.
 * XmlElement's lookups then query the finished tree, returning pointers into its children vectors.
 */
#include "lib/net/xml_reader.h"

#include <algorithm>

#include "runtime/codepage.h"
#include "runtime/error.h"

namespace qm::net {

using vb::String;
using vb::StringView;

// Looks only at direct children and returns the first whose local name matches. The pointer stays
// valid only while the children vector is left unchanged.
const XmlElement* XmlElement::child(StringView localName) const {
    for (const XmlElement& c : children)
        if (c.name == localName) return &c;
    return nullptr;
}

String XmlElement::childText(StringView localName) const {
    const XmlElement* c = child(localName);
    // A missing child and a child with empty text both give an empty String.
    return c ? c->text : String();
}

// Walks depth-first in document order and never tests the element itself. For a>b>b, both b
// elements are added, outer one first.
void XmlElement::collect(StringView localName, std::vector<const XmlElement*>& out) const {
    for (const XmlElement& c : children) {
        if (c.name == localName) out.push_back(&c);
        c.collect(localName, out);
    }
}

namespace {

String number(size_t n) { return vb::fromUtf8(std::to_string(n)); }

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Names may start with ASCII letters, '_', ':' or most characters from 0xC0 up, but never with a
// digit, '-' or '.'.
bool isNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF);
}

bool isNameChar(char16_t c) {
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7 ||
           (c >= 0xD800 && c <= 0xDBFF);
}

// Takes a whole code point; takeChar deals with surrogate pairs before it calls this.
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Keeps what follows the last colon, so "a:b:c" gives "c" and a name without a colon is returned
// whole.
StringView localPart(StringView qname) {
    const size_t colon = qname.rfind(u':');
    return colon == StringView::npos ? qname : qname.substr(colon + 1);
}

class Parser {
public:
    // Holds only a reference, so the text must outlive the parser, as it does in parseXml.
    explicit Parser(const String& text) : s_(text) {}

    bool document(XmlElement& root) {
        // A declaration needs space or '?' after "<?xml", so "<?xml-stylesheet" is left to misc as
        // an instruction, where it passes because its target is not exactly "xml".
        if (starts(u"<?xml") && s_.size() > 5 && (isSpace(s_[5]) || s_[5] == u'?')) {
            const size_t end = s_.find(u"?>");
            if (end == String::npos) return fail(u"XML 声明没有结束");
            // find gives npos, which is larger than end, when "version" is missing, so a
            // declaration without it fails here too.
            if (s_.find(u"version", 5) > end) return fail(u"XML 声明缺少版本");
            i_ = end + 2;
        }
        if (!misc()) return false;
        if (starts(u"<!DOCTYPE")) return fail(u"不支持文档类型声明 (DOCTYPE)");
        // After the leading comments and instructions, the next thing must be '<' followed by a
        // name start.
        if (!(i_ + 1 < s_.size() && s_[i_] == u'<' && isNameStart(s_[i_ + 1]))) return fail(u"缺少根元素");
        if (!element(root, 1)) return false;
        if (!misc()) return false;
        if (i_ != s_.size()) return fail(u"根元素之后不应再有内容");
        return true;
    }

    String reason() const {
        size_t line = 1, lineStart = 0;
        for (size_t k = 0; k < std::min(at_, s_.size()); ++k)
            if (s_[k] == u'\n') {
                ++line;
                lineStart = k + 1;
            }
        return u"第 " + number(line) + u" 行第 " + number(at_ - lineStart + 1) + u" 列：" + error_;
    }

private:
    bool fail(StringView what) {
        // Only the first failure is kept; callers unwinding after it just return false.
        if (error_.empty()) {
            error_ = String(what);
            at_ = i_;
        }
        return false;
    }
    bool starts(StringView t) const { return StringView(s_).substr(i_).starts_with(t); }
    bool atEnd() const { return i_ >= s_.size(); }
    void skipSpace() {
        while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
    }

    // One character of character data at i_, line ends normalised; false when it is not
    // an XML character.
    bool takeChar(String& out) {
        // Callers check atEnd first, so i_ is always in range here.
        const char16_t c = s_[i_];
        // CR and CRLF both become a single LF, as XML's end-of-line handling asks.
        if (c == u'\r') {
            out += u'\n';
            i_ += (i_ + 1 < s_.size() && s_[i_ + 1] == u'\n') ? 2 : 1;
            return true;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate needs a low one next to it. A lone low surrogate fails below,
            // because isXmlChar leaves out that range.
            if (i_ + 1 >= s_.size() || s_[i_ + 1] < 0xDC00 || s_[i_ + 1] > 0xDFFF) return fail(u"无效的字符");
            out += c;
            out += s_[i_ + 1];
            i_ += 2;
            return true;
        }
        if (!isXmlChar(c)) return fail(u"无效的字符");
        out += c;
        ++i_;
        return true;
    }

    // Skips whitespace, comments and instructions, which may stand before and after the root
    // element.
    bool misc() {
        for (;;) {
            skipSpace();
            if (starts(u"<!--")) {
                if (!comment()) return false;
            } else if (starts(u"<?")) {
                if (!instruction()) return false;
            } else {
                return true;
            }
        }
    }

    bool comment() {
        i_ += 4;
        String ignored;
        for (;;) {
            if (atEnd()) return fail(u"注释没有结束");
            if (starts(u"--")) {
                // Any "--" must close the comment, so "<!-- a--->" fails at the first of its three
                // dashes.
                if (!starts(u"-->")) return fail(u"注释中不能有 \"--\"");
                i_ += 3;
                return true;
            }
            // The text of a comment is thrown away, but each character is still checked.
            if (!takeChar(ignored)) return false;
        }
    }

    bool instruction() {
        i_ += 2;
        String target;
        if (!name(target)) return false;
        // The declaration is handled only at the very start of the document, so any later
        // instruction named "xml", in any case, is an error.
        if (vb::equalsIgnoreCase(target, u"xml")) return fail(u"XML 声明只能在文档开头");
        if (starts(u"?>")) {
            i_ += 2;
            return true;
        }
        // The target must be followed by "?>" or by whitespace.
        if (atEnd() || !isSpace(s_[i_])) return fail(u"处理指令的格式不对");
        String ignored;
        for (;;) {
            if (atEnd()) return fail(u"处理指令没有结束");
            if (starts(u"?>")) {
                i_ += 2;
                return true;
            }
            if (!takeChar(ignored)) return false;
        }
    }

    bool name(String& out) {
        const size_t start = i_;
        if (atEnd() || !isNameStart(s_[i_])) return fail(u"缺少名称");
        while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
        out.assign(s_, start, i_ - start);
        return true;
    }

    // Called with i_ on '&'. i_ moves only on success, so every error in here is reported at the
    // '&'.
    bool reference(String& out) {
        const size_t start = i_;
        const size_t semi = s_.find(u';', i_);
        // The ';' may come at most 12 characters after the '&'. "&#x1F600;" has it 8 further on.
        if (semi == String::npos || semi - i_ > 12) return fail(u"\"&\" 后面不是实体引用");
        const StringView ref = StringView(s_).substr(i_ + 1, semi - i_ - 1);
        if (ref.starts_with(u'#')) {
            // Only a lowercase 'x' marks a hexadecimal reference.
            const bool hex = ref.size() > 1 && ref[1] == u'x';
            const StringView digits = ref.substr(hex ? 2 : 1);
            if (digits.empty()) return fail(u"字符引用的格式不对");
            char32_t v = 0;
            for (char16_t c : digits) {
                int d = -1;
                if (c >= u'0' && c <= u'9') d = c - u'0';
                else if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
                else if (hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
                if (d < 0) return fail(u"字符引用的格式不对");
                v = v * (hex ? 16 : 10) + char32_t(d);
                // Checking after each digit keeps v from overflowing, since v is at most 0x10FFFF
                // before each multiply.
                if (v > 0x10FFFF) return fail(u"字符引用超出范围");
            }
            // Rejects code points that XML does not allow, such as "&#0;".
            if (!isXmlChar(v)) return fail(u"字符引用指向无效的字符");
            vb::appendCodePoint(out, v);
        } else if (ref == u"lt") {
            out += u'<';
        } else if (ref == u"gt") {
            out += u'>';
        } else if (ref == u"amp") {
            out += u'&';
        } else if (ref == u"apos") {
            out += u'\'';
        } else if (ref == u"quot") {
            out += u'"';
        } else {
            i_ = start;
            return fail(u"未定义的实体 &" + String(ref) + u";");
        }
        i_ = semi + 1;
        return true;
    }

    bool attributeValue(String& out) {
        // Either quote may open the value, and only the same quote closes it.
        if (atEnd() || (s_[i_] != u'"' && s_[i_] != u'\'')) return fail(u"属性值缺少引号");
        const char16_t quote = s_[i_++];
        for (;;) {
            if (atEnd()) return fail(u"属性值没有结束");
            const char16_t c = s_[i_];
            if (c == quote) {
                ++i_;
                return true;
            }
            if (c == u'<') return fail(u"属性值中不能有 \"<\"");
            if (c == u'&') {
                // Characters from references skip the whitespace step below, so "&#10;" keeps its
                // newline.
                if (!reference(out)) return false;
                continue;
            }
            const size_t before = out.size();
            if (!takeChar(out)) return false;
            // Tab and any line end, already turned into LF by takeChar, become a space when read
            // literally.
            if (out.size() == before + 1 && (out.back() == u'\n' || out.back() == u'\t')) out.back() = u' ';
        }
    }

    bool element(XmlElement& el, int depth) {
        // The root is depth 1, so at most kXmlMaxDepth levels nest.
        if (depth > kXmlMaxDepth) return fail(u"元素嵌套超过 " + number(size_t(kXmlMaxDepth)) + u" 层");
        // Called with i_ on '<'.
        ++i_;  // '<'
        String qname;
        if (!name(qname)) return false;
        // Only the local part is stored, but the full qname is kept for matching the end tag.
        el.name = String(localPart(qname));
        std::vector<String> seen;
        for (;;) {
            const size_t before = i_;
            skipSpace();
            if (atEnd()) return fail(u"开始标记没有结束");
            if (starts(u"/>")) {
                i_ += 2;
                return true;
            }
            if (s_[i_] == u'>') {
                ++i_;
                break;
            }
            // If skipSpace moved nothing, an attribute follows the last one directly, as in <a
            // x="1"y="2">, and that is rejected.
            if (i_ == before) return fail(u"属性之前缺少空白");
            String attr, value;
            if (!name(attr)) return false;
            skipSpace();
            if (atEnd() || s_[i_] != u'=') return fail(u"属性缺少 \"=\"");
            ++i_;
            skipSpace();
            if (!attributeValue(value)) return false;
            // Duplicates are found by qualified name, so "a:x" and "b:x" both pass and are both
            // stored as "x".
            if (std::find(seen.begin(), seen.end(), attr) != seen.end()) return fail(u"属性 " + attr + u" 重复");
            seen.push_back(attr);
            // Namespace declarations are checked but never stored.
            if (attr == u"xmlns" || attr.starts_with(u"xmlns:")) continue;
            el.attributes.emplace_back(String(localPart(attr)), std::move(value));
        }
        for (;;) {
            if (atEnd()) return fail(u"缺少结束标记 </" + qname + u">");
            const char16_t c = s_[i_];
            if (c == u'<') {
                if (starts(u"</")) {
                    i_ += 2;
                    String closing;
                    if (!name(closing)) return false;
                    // Whitespace is allowed before the '>' of the end tag.
                    skipSpace();
                    if (atEnd() || s_[i_] != u'>') return fail(u"结束标记没有结束");
                    if (closing != qname) return fail(u"结束标记 </" + closing + u"> 与开始标记 <" + qname + u"> 不配");
                    ++i_;
                    return true;
                }
                if (starts(u"<!--")) {
                    if (!comment()) return false;
                } else if (starts(u"<![CDATA[")) {
                    i_ += 9;
                    for (;;) {
                        if (atEnd()) return fail(u"CDATA 段没有结束");
                        if (starts(u"]]>")) {
                            i_ += 3;
                            break;
                        }
                        // CDATA text goes into the same text as character data, with no
                        // unescaping.
                        if (!takeChar(el.text)) return false;
                    }
                } else if (starts(u"<?")) {
                    if (!instruction()) return false;
                } else if (i_ + 1 < s_.size() && isNameStart(s_[i_ + 1])) {
                    // The child is added before it is parsed, so on a failure a partly filled
                    // child stays in the tree; parseXml then throws the tree away.
                    el.children.emplace_back();
                    if (!element(el.children.back(), depth + 1)) return false;
                } else {
                    return fail(u"\"<\" 后面不是标记");
                }
            } else if (c == u'&') {
                // Text is joined across children, so "<a>x<b/>y</a>" gives a the text "xy".
                if (!reference(el.text)) return false;
            } else {
                if (c == u']' && starts(u"]]>")) return fail(u"文本中不能有 \"]]>\"");
                if (!takeChar(el.text)) return false;
            }
        }
    }

    const String& s_;
    size_t i_ = 0;
    String error_;
    // Index of the first failure; reason() turns it into a line and a column.
    size_t at_ = 0;
};

// The encoding the declaration names, when there is a declaration.
std::optional<std::string> declaredEncoding(std::string_view bytes) {
    // Works on the raw bytes before decoding. Without "?>", the search runs to the end of the
    // input.
    if (!bytes.starts_with("<?xml")) return std::nullopt;
    const std::string_view decl = bytes.substr(0, bytes.find("?>"));
    const size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return std::nullopt;
    size_t k = at + 8;
    while (k < decl.size() && (decl[k] == ' ' || decl[k] == '=' || decl[k] == '\t')) ++k;
    if (k >= decl.size() || (decl[k] != '"' && decl[k] != '\'')) return std::nullopt;
    const size_t end = decl.find(decl[k], k + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(decl.substr(k + 1, end - k - 1));
}

// A document with a reason and no root.
XmlDocument failed(String reason) {
    XmlDocument d;
    d.reason = std::move(reason);
    return d;
}

}  // namespace

XmlDocument parseXml(std::string_view bytes) {
    // Integer division: the message gives the limit in whole megabytes.
    if (bytes.size() > kXmlMaxBytes) return failed(u"文档超过 " + number(kXmlMaxBytes / 1024 / 1024) + u" MB");
    String text;
    // With a UTF-16 byte-order mark, any encoding in the declaration is ignored.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        bytes.remove_prefix(2);
        if (bytes.size() % 2) return failed(u"UTF-16 文本的字节数不对");
        text.reserve(bytes.size() / 2);
        for (size_t k = 0; k < bytes.size(); k += 2) {
            // For bytes FE FF 00 41, k=0 takes hi from byte 0 and lo from byte 1, giving 0x0041.
            const auto lo = uint8_t(bytes[little ? k : k + 1]), hi = uint8_t(bytes[little ? k + 1 : k]);
            text += char16_t(hi << 8 | lo);
        }
    } else {
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        const std::optional<std::string> encoding = declaredEncoding(bytes);
        // Without a declared encoding, the text is read as UTF-8.
        const unsigned codePage =
            encoding ? vb::codepage::codePageFromCharset(vb::fromUtf8(*encoding)) : vb::codepage::kCodePageUtf8;
        // codePageFromCharset returns 0 for a charset it does not know.
        if (codePage == 0) return failed(u"不支持的编码 " + vb::fromUtf8(*encoding));
        if (codePage == vb::codepage::kCodePageUtf8) {
            text = vb::fromUtf8(bytes);
            const std::string back = vb::toUtf8(text);
            // Invalid UTF-8 changes when it is decoded and encoded again, so comparing the round
            // trip with the input finds it.
            if (back != bytes) {
                // Where the bytes stop being UTF-8.
                size_t k = 0;
                while (k < bytes.size() && k < back.size() && bytes[k] == back[k]) ++k;
                // The line is one more than the number of newlines before the first byte that
                // differs.
                const size_t line = size_t(std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(k), '\n')) + 1;
                return failed(u"第 " + number(line) + u" 行：不是有效的 UTF-8 文本");
            }
        } else {
            try {
                text = vb::codepage::decode(bytes, codePage);
            } catch (const vb::Error&) {
                // A code page that this machine cannot decode fails the document as an unknown one.
                return failed(u"不支持的编码 " + vb::fromUtf8(*encoding));
            }
        }
    }
    XmlDocument doc;
    XmlElement root;
    Parser parser(text);
    // A document holds either a root or a reason, never both.
    if (parser.document(root))
        doc.root = std::move(root);
    else
        doc.reason = parser.reason();
    return doc;
}

}  // namespace qm::net
