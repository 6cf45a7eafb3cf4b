/*
 * Escapes texts for where they are written in scripts: jsSingle and jsDouble for JavaScript string
 * literals, cssString for a double-quoted CSS string, and regexBody for the body of a /.../
 * literal. Each one walks the text once, adding backslashes before the characters that would end
 * or break that place.
 */
#include "assistant/browser/script_text.h"

namespace qm::script {
namespace {

vb::String jsQuoted(vb::StringView text, char16_t quote) {
    vb::String out;
    out.reserve(text.size() + 8);
    for (const char16_t c : text) {
        switch (c) {
        case u'\\': out += u"\\\\"; break;
        case u'\r': out += u"\\r"; break;
        case u'\n': out += u"\\n"; break;
        case u'\u2028': out += u"\\u2028"; break;
        case u'\u2029': out += u"\\u2029"; break;
        default:
            // Only the chosen quote is escaped: for jsSingle, it's becomes it\'s while a"b stays
            // as it is.
            if (c == quote) out += u'\\';
            out += c;
        }
    }
    return out;
}

}  // namespace

vb::String jsSingle(vb::StringView text) { return jsQuoted(text, u'\''); }

vb::String jsDouble(vb::StringView text) { return jsQuoted(text, u'"'); }

vb::String cssString(vb::StringView text) {
    vb::String out;
    out.reserve(text.size() + 4);
    for (const char16_t c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    return out;
}

vb::String regexBody(vb::StringView pattern) {
    vb::String out;
    out.reserve(pattern.size() + 4);
    bool escaped = false;  // the previous character was an escaping backslash
    for (const char16_t c : pattern) {
        const char16_t* lineBreak = c == u'\r' ? u"\\r" : c == u'\n' ? u"\\n" : c == u'\u2028' ? u"\\u2028"
                                    : c == u'\u2029' ? u"\\u2029" : nullptr;
        if (lineBreak) {
            // After an escaping backslash the break's escape needs no backslash of its own.
            out += escaped ? lineBreak + 1 : lineBreak;
            escaped = false;
            continue;
        }
        // A slash that is not already escaped gets a backslash: a/b becomes a\/b and a\/b stays.
        // In \\/ the slash follows an escaped backslash, so it becomes \\\/.
        if (c == u'/' && !escaped) out += u'\\';
        out += c;
        escaped = c == u'\\' && !escaped;
    }
    return out;
}

}  // namespace qm::script
