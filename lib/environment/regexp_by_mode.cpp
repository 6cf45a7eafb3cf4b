/*
 * Runs one regular-expression operation on the shared engine reg13, chosen by a mode number; mode
 * 7 instead reads the installed browser's version from its files. Modes 1 to 6 and 61 set Global
 * and the pattern, then run test, replace or execute inside vb::resume, so anything raised leaves
 * the result Empty. Mode 7 asks is_ChromeForTesting first. For Chrome for Testing it scans the
 * manifest names in the folder reported there. Otherwise it reads
 * chrome.VisualElementsManifest.xml and pulls the version folder with a mode-3 call back into
 * RegExpByMode. Both paths keep only text that isFullBrowserVersion accepts.
 */
#include "lib/environment/regexp_by_mode.h"

#include "lib/condition/my_regexp.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

using vb::String;
using vb::Variant;

// The text of an element of an array from 0, or "".
String element(const Variant& v, int32_t i) {
    // A non-array, a multi-dimensional array, an index out of bounds or a non-string element all
    // give "".
    if (!v.isArray() || v.array().dims() != 1 || i < v.array().lbound() || i > v.array().ubound()) return {};
    const Variant e = v.array().get(i);
    return e.isString() ? e.str() : String();
}

// Chrome for Testing names a file of its folder after its version: "139.0.7258.66.manifest".
// The folder also holds chrome.VisualElementsManifest.xml, whose name contains "manifest"
// too: of the names by creation time, newest first, the first that is a version wins.
String testingBrowserVersion(const String& folder) {
    const Variant names = kj::GetNewestFile(folder, u"manifest", 2, Variant(int16_t(2)), false, 0);
    if (!names.isArray() || names.array().dims() != 1) return {};
    for (int32_t i = names.array().lbound(); i <= names.array().ubound(); ++i) {
        const String name = element(names, i);
        // The version is the name up to its last dot. "139.0.7258.66.manifest" gives
        // "139.0.7258.66". "chrome.VisualElementsManifest.xml" gives
        // "chrome.VisualElementsManifest", which isFullBrowserVersion rejects.
        const size_t dot = name.rfind(u'.');
        if (dot == String::npos) continue;
        const String version = name.substr(0, dot);
        if (isFullBrowserVersion(version)) return version;
    }
    return {};
}

// The standard Chrome's chrome.VisualElementsManifest.xml names its logos by paths inside
// the version folder ("Square150x150Logo='139.0.7258.66\VisualElements\Logo.png'").
String standardBrowserVersion() {
    const Variant folder = myClassEnvironment().get_常用Tavrel软件路径(1);
    if (!folder.isString() || folder.str().empty()) return {};
    String base = folder.str();
    const String file = myFolder().get_path尾_斜杠处理(base, 2) + u"\\Chrome\\Application\\chrome.VisualElementsManifest.xml";
    const Variant xml = myClassFiles().txtFile_readFile(file, 1, 3);
    if (!xml.isString() || xml.str().empty()) return {};
    // The lazy group runs from the first Logo=' that a backslash follows up to that backslash. In
    // "ShowNameOnSquare150x150Logo='on' Square150x150Logo='139.0.7258.66\Logo.png'" it takes "on'
    // Square150x150Logo='139.0.7258.66", which is no version, so the answer is "".
    const Variant group = RegExpByMode(u"Logo='(.+?)\\\\", xml.str(), 3);
    return group.isString() && isFullBrowserVersion(group.str()) ? group.str() : String();
}

String installedBrowserVersion() {
    const Variant cft = myClassEnvironment().is_ChromeForTesting(2);
    bool testing = false;
    // Anything raised while reading the first element leaves testing false, so the standard
    // Chrome's files are read.
    vb::resume([&] { testing = cft.isArray() && vb::CBool(cft.array().get(0)); });
    return testing ? testingBrowserVersion(element(cft, 1)) : standardBrowserVersion();
}

Variant texts(std::vector<String> values) { return Variant(vb::Array::strings(std::move(values))); }

}  // namespace

// Every dot must follow at least one digit, and the text must end on a digit with exactly three
// dots. In "139..7258.66" the second dot follows no digit and fails. Only ASCII digits count.
bool isFullBrowserVersion(vb::StringView text) {
    int parts = 0;
    size_t digits = 0;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c == u'.' && digits > 0) {
            ++parts;
            digits = 0;
        } else {
            return false;
        }
    }
    return digits > 0 && parts == 3;
}

Variant RegExpByMode(vb::StringView pattern, vb::StringView text, int32_t mode, vb::StringView replacement) {
    switch (mode) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 61: break;
        case 7:
            // These settings on reg13 last only until the standard-Chrome path's own mode-3 call
            // sets its pattern and Global.
            reg13().setGlobal(false);
            reg13().setPattern(pattern);
            return Variant(installedBrowserVersion());
        default: return {};
    }
    RegExp& reg = reg13();
    // Global off means a single match, so 61 replaces only the first.
    reg.setGlobal(!(mode == 1 || mode == 3 || mode == 5 || mode == 61));
    reg.setPattern(pattern);
    Variant result;
    vb::resume([&] {
        switch (mode) {
            case 5: result = Variant(reg.test(text)); return;
            case 6:
            case 61: result = Variant(reg.replace(text, replacement)); return;
            default: break;
        }
        const auto matches = reg.execute(text);
        // No match leaves result Empty in modes 1 to 4.
        if (matches.empty()) return;
        const auto group = [](const RegMatch& m) -> Variant {
            // A pattern without groups raises here. Inside resume that leaves result Empty, so
            // modes 3 and 4 give Empty, and mode 4 drops every group collected so far.
            if (m.subMatches.empty()) vb::raise(vb::err::InvalidProcedureCall);
            return m.subMatches[0];
        };
        if (mode == 1) result = Variant(matches[0].value);
        if (mode == 3) result = group(matches[0]);
        if (mode == 2 || mode == 4) {
            std::vector<String> all;
            for (const auto& m : matches) {
                if (mode == 2) all.push_back(m.value);
                else all.push_back(vb::TextOf(group(m)));
            }
            result = texts(std::move(all));
        }
    });
    return result;
}

}  // namespace qm
