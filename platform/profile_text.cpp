#include "platform/profile_text.h"

#include <algorithm>
#include <vector>

#include "runtime/codepage.h"

namespace platform::profile {

namespace codepage = vb::codepage;

namespace {

struct Layout {
    unsigned codePage = codepage::kAnsiCodePage;
    size_t bom = 0;   // bytes of the byte-order mark
    size_t unit = 1;  // bytes per code unit (2 for UTF-16)
};

Layout layoutOf(std::string_view f) {
    auto starts = [&](std::string_view m) { return f.substr(0, m.size()) == m; };
    if (starts("\xEF\xBB\xBF")) return {codepage::kCodePageUtf8, 3, 1};
    if (starts("\xFF\xFE")) return {codepage::kCodePageUtf16Le, 2, 2};
    if (starts("\xFE\xFF")) return {1201, 2, 2};
    return {};
}

// A line's bytes: its content [begin, end) and its line break [end, next).
struct Line {
    size_t begin = 0, end = 0, next = 0;
    enum Kind { Other, Header, Key } kind = Other;
    bool blank = false;
    bool hasValue = false;
    vb::String name;   // section or key name, without blanks around it
    vb::String value;  // without blanks around it
};

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' ||
           c == 0x1A;
}

vb::StringView trimmed(vb::StringView s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

vb::StringView leadTrimmed(vb::StringView s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

// The code unit at byte offset i.
char16_t unitAt(std::string_view f, size_t i, const Layout& l) {
    if (l.unit == 1) return char16_t(uint8_t(f[i]));
    const auto b0 = uint8_t(f[i]), b1 = uint8_t(f[i + 1]);
    return l.codePage == codepage::kCodePageUtf16Le ? char16_t(b1 << 8 | b0)
                                                     : char16_t(b0 << 8 | b1);
}

void parseContent(Line& line, vb::StringView text) {
    // Names and values are text up to a NUL, as the system's functions see them.
    text = text.substr(0, text.find(u'\0'));
    const vb::StringView t = trimmed(text);
    line.blank = t.empty();
    if (!t.empty() && t.front() == u'[') {
        const size_t close = t.rfind(u']');
        if (close != vb::StringView::npos && close > 0) {
            line.kind = Line::Header;
            line.name = vb::String(trimmed(t.substr(1, close - 1)));
            return;
        }
    }
    if (t.empty()) return;
    line.kind = Line::Key;
    const size_t eq = t.find(u'=');
    if (eq == vb::StringView::npos) {
        line.name = vb::String(t);
        return;
    }
    line.name = vb::String(trimmed(t.substr(0, eq)));
    line.value = vb::String(trimmed(t.substr(eq + 1)));
    line.hasValue = true;
}

std::vector<Line> parse(std::string_view f, const Layout& l) {
    std::vector<Line> lines;
    size_t i = l.bom;
    const size_t n = f.size() - (f.size() - l.bom) % l.unit;  // a half unit at the end is no text
    while (i < n) {
        Line line;
        line.begin = line.end = line.next = i;
        size_t j = i;
        while (j < n) {
            const char16_t c = unitAt(f, j, l);
            if (c == u'\r' || c == u'\n') break;
            j += l.unit;
        }
        line.end = j;
        if (j < n) {
            const bool cr = unitAt(f, j, l) == u'\r';
            j += l.unit;
            if (cr && j < n && unitAt(f, j, l) == u'\n') j += l.unit;
        }
        line.next = j;
        parseContent(line, codepage::decode(f.substr(line.begin, line.end - line.begin), l.codePage));
        lines.push_back(std::move(line));
        i = j;
    }
    return lines;
}

// The lines of the section: [first, last) after its header, or nothing.
struct Range {
    size_t first, last;
};

std::optional<Range> sectionOf(const std::vector<Line>& lines, vb::StringView section) {
    const vb::StringView want = trimmed(section);
    size_t at = 0;
    bool found = false;
    if (want.empty()) {
        found = true;  // the lines before the first header
    } else {
        for (; at < lines.size(); ++at)
            if (lines[at].kind == Line::Header && vb::equalsIgnoreCase(lines[at].name, want)) {
                found = true;
                ++at;
                break;
            }
    }
    if (!found) return std::nullopt;
    size_t end = at;
    while (end < lines.size() && lines[end].kind != Line::Header) ++end;
    return Range{at, end};
}

std::optional<size_t> keyOf(const std::vector<Line>& lines, Range r, vb::StringView key) {
    const vb::StringView want = trimmed(key);
    for (size_t i = r.first; i < r.last; ++i)
        if (lines[i].kind == Line::Key && vb::equalsIgnoreCase(lines[i].name, want)) return i;
    return std::nullopt;
}

}  // namespace

std::optional<vb::String> lookup(std::string_view file, vb::StringView section,
                                 vb::StringView key) {
    const Layout l = layoutOf(file);
    const std::vector<Line> lines = parse(file, l);
    const std::optional<Range> r = sectionOf(lines, section);
    if (!r) return std::nullopt;
    const std::optional<size_t> k = keyOf(lines, *r, key);
    if (!k || !lines[*k].hasValue) return std::nullopt;
    vb::StringView v = lines[*k].value;
    if (v.size() > 1 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return vb::String(v);
}

std::optional<std::string> update(std::string_view file, vb::StringView section,
                                  vb::StringView key, vb::StringView value) {
    const Layout l = layoutOf(file);
    const std::vector<Line> lines = parse(file, l);
    const vb::StringView newValue = leadTrimmed(value);
    auto bytes = [&](vb::StringView text) { return codepage::encode(text, l.codePage); };
    const std::string crlf = bytes(u"\r\n");

    std::string out;
    out.reserve(file.size() + 64);
    // The file up to byte `at`, with a line break added when the line before lacks one.
    auto keepUpTo = [&](size_t at, bool lineBreakNeeded) {
        out.append(file.substr(0, at));
        if (lineBreakNeeded) out += crlf;
    };
    auto entry = [&](vb::StringView name) {
        return bytes(vb::String(name) + u"=" + vb::String(newValue)) + crlf;
    };

    // The end of the text: a half code unit after it (a UTF-16 file of odd length) stays
    // after everything added.
    const size_t textEnd = file.size() - (file.size() - std::min(l.bom, file.size())) % l.unit;
    const std::optional<Range> r = sectionOf(lines, section);
    if (!r) {
        const bool open = !lines.empty() && lines.back().end == lines.back().next;
        keepUpTo(textEnd, open);
        out += bytes(u"[" + vb::String(leadTrimmed(section)) + u"]") + crlf;
        out += entry(leadTrimmed(key));
        out.append(file.substr(textEnd));
        return out;
    }
    if (const std::optional<size_t> k = keyOf(lines, *r, key)) {
        const Line& line = lines[*k];
        if (line.hasValue && line.value == newValue) return std::nullopt;
        keepUpTo(line.begin, false);
        out += bytes(vb::String(line.name) + u"=" + vb::String(newValue));
        // The line keeps its own line break; the last line of a file gets none.
        out.append(file.substr(line.end));
        return out;
    }
    // After the section's last non-blank line, or right after its header.
    size_t after = r->first;
    for (size_t i = r->first; i < r->last; ++i)
        if (!lines[i].blank) after = i + 1;
    size_t at;
    bool open = false;
    if (after > 0) {
        const Line& prev = lines[after - 1];
        at = prev.next;
        open = prev.end == prev.next;
    } else {
        at = l.bom;
    }
    if (at > textEnd) at = textEnd;
    keepUpTo(at, open);
    out += entry(leadTrimmed(key));
    out.append(file.substr(at));
    return out;
}

}  // namespace platform::profile
