// The running processes as lists of names, paths and ids, filtered by image name.
#include <vector>

#include "lib/environment/my_class_environment.h"
#include "lib/array/my_array.h"
#include "platform/processes.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// This method's own codes: the browsers the install-path lookup asks for among them.
String listCodeName(int32_t code) {
    static constexpr StringView names[] = {u"",           u"chrome.exe",    u"EXCEL.EXE",
                                           u"wps.exe",    u"CnEport.Pub.WebSocketServer.exe",
                                           u"msedge.exe", u"opera.exe",     u"360chrome.exe",
                                           u"firefox.exe", u"iexplore.exe"};
    return code >= 0 && code <= 9 ? String(names[code]) : String();
}

// WQL's LIKE, as the management service compares: case ignored, "%" any run, "_" any one
// character, "[…]" one of a set or range ("[^…]" none of them).
bool wqlLike(StringView text, StringView pattern) {
    const String t = vb::UCase(text), p = vb::UCase(pattern);
    // Positions in the text that the pattern so far can have reached.
    std::vector<bool> reach(t.size() + 1, false), next(t.size() + 1);
    reach[0] = true;
    for (size_t i = 0; i < p.size();) {
        std::fill(next.begin(), next.end(), false);
        if (p[i] == u'%') {
            bool any = false;
            for (size_t k = 0; k <= t.size(); ++k) next[k] = any = any || reach[k];
            ++i;
        } else {
            // One character: literal, "_" or a set.
            size_t width = 1;
            auto matches = [&](char16_t c) { return c == p[i]; };
            bool isSet = false, negate = false;
            size_t close = StringView::npos;
            if (p[i] == u'[') {
                close = p.find(u']', i + 1);
                if (close != StringView::npos) {
                    isSet = true;
                    width = close - i + 1;
                }
            }
            for (size_t k = 0; k < t.size(); ++k) {
                if (!reach[k]) continue;
                const char16_t c = t[k];
                bool ok;
                if (p[i] == u'_') {
                    ok = true;
                } else if (isSet) {
                    size_t j = i + 1;
                    negate = j < close && p[j] == u'^';
                    if (negate) ++j;
                    bool in = false;
                    for (; j < close; ++j) {
                        if (j + 2 < close && p[j + 1] == u'-') {
                            in = in || (c >= p[j] && c <= p[j + 2]);
                            j += 2;
                        } else {
                            in = in || c == p[j];
                        }
                    }
                    ok = in != negate;
                } else {
                    ok = matches(c);
                }
                if (ok) next[k + 1] = true;
            }
            i += width;
        }
        reach.swap(next);
    }
    return reach[t.size()];
}

}  // namespace

Variant MyClassEnvironment::get_Process进程_可筛选(String& text, int32_t mode, int32_t code, int32_t form) {
    if (text.empty()) text = listCodeName(code);
    Variant names, paths, ids;
    bool found = false;
    const bool queried = code == 0 || mode == 1 || mode == 2;
    if (queried) {
        const auto snapshot = platform::processSnapshot(true);
        for (const platform::ProcessEntry& p : snapshot.value_or(std::vector<platform::ProcessEntry>())) {
            const bool selected = code == 0 || (mode == 1 ? vb::equalsIgnoreCase(p.imageName, text)
                                                          : wqlLike(p.imageName, u"%" + text + u"%"));
            if (!selected) continue;
            found = true;
            myArray().myPush(names, Variant(p.imageName));
            myArray().myPush(paths, Variant(p.fullPath));
            myArray().myPush(ids, Variant(int32_t(p.id)));
            if (form < 3) break;
        }
    }
    if (form == 3) return vb::Array::vector({names, paths, ids}, 1);
    if (!found || (form != 1 && form != 2)) return {};
    const String first = paths.array().get(0).str();
    if (form == 1) return Variant(first);
    // The parent folder, as the file-system object names it: no final backslash.
    const size_t cut = first.find_last_of(u"\\/");
    return Variant(cut == String::npos ? String() : first.substr(0, cut));
}

Variant MyClassEnvironment::get_Process进程_可筛选(String&& text, int32_t mode, int32_t code, int32_t form) {
    return get_Process进程_可筛选(text, mode, code, form);
}

}  // namespace qm
