// Path text and existence tests of MyFolder.
#include "lib/files/my_folder.h"

#include "platform/files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// Modes 2 and 3 of get_路径文本处理: drops the last part of the path until the last part
// contains (or equals) `text`.
vb::Variant upToPart(vb::Variant& fullpath, vb::String path, vb::StringView text, bool exact) {
    // Each miss cuts off the last part and writes the shorter path back to `fullpath`, so the
    // caller ends at the matching folder, or at "" if none matched. Example: "D:\a\prog\x" with
    // "prog", mode 3: "x" misses, `fullpath` becomes "D:\a\prog", then "prog" matches and
    // "D:\a\prog\" is returned.
    for (;;) {
        const size_t slash = path.rfind(u'\\');
        const vb::StringView lastPart =
            slash == vb::String::npos ? vb::StringView(path) : vb::StringView(path).substr(slash + 1);
        // Mode 2 accepts a part containing `text` (InStr above 0); mode 3 only an equal part.
        if (exact ? lastPart == text : vb::InStr(lastPart, text) > 0) return vb::Variant(path + u"\\");
        if (slash == vb::String::npos) {
            fullpath = vb::Variant(u"");
            return {};
        }
        path.resize(slash);
        fullpath = vb::Variant(path);
    }
}

}  // namespace

// Mode 1 appends a backslash unless one ends the text ("" becomes "\"), mode 2 drops one trailing
// backslash, other modes change nothing; the caller's variable is changed and a copy returned.
vb::String MyFolder::get_path尾_斜杠处理(vb::String& path, int16_t mode) {
    if (mode == 1) {
        if (path.empty() || path.back() != u'\\') path += u'\\';
    } else if (mode == 2) {
        if (!path.empty() && path.back() == u'\\') path.pop_back();
    }
    return path;
}

vb::String MyFolder::get_path尾_斜杠处理(vb::String&& path, int16_t mode) {
    return get_path尾_斜杠处理(path, mode);
}

bool MyFolder::isFile(vb::StringView fullpath) { return platform::fileExists(fullpath); }

bool MyFolder::isFolder(vb::StringView fullpath) { return platform::folderExists(fullpath); }

bool MyFolder::isTrue(vb::StringView fullpath) { return isFile(fullpath) || isFolder(fullpath); }

// Neither test passing gives the Boolean False; the folder test runs last, so it decides when both
// pass.
vb::Variant MyFolder::isFilefolder(vb::StringView fullpath) {
    if (!isTrue(fullpath)) return vb::Variant(false);
    vb::Variant result;
    if (isFile(fullpath)) result = vb::Variant(u"file");
    if (isFolder(fullpath)) result = vb::Variant(u"folder");
    return result;
}

vb::Variant MyFolder::get_路径文本处理(vb::Variant& fullpath, int16_t num, vb::StringView text,
                                      int16_t mode) {
    vb::String path;
    // A value CStr cannot convert, such as Null or an array, ends the call with Empty.
    if (!vb::resume([&] { path = vb::CStr(fullpath); })) return {};
    if (!path.empty() && path.back() == u'\\') {
        path.pop_back();
        fullpath = vb::Variant(path);
    }
    const vb::Array parts = vb::Split(path, u"\\");
    const int32_t last = parts.ubound();
    switch (mode) {
        case 1: {
            // Keeps parts 0..last-num: "D:\a\b\c" with num 1 has last 3 and k 2, giving "D:\a\b\";
            // a num past the depth clamps to the drive, and a negative num is stopped by the
            // loop's `i <= last`.
            const int32_t k = std::max<int32_t>(last - num, 0);
            vb::String out;
            for (int32_t i = 0; i <= k && i <= last; ++i) {
                if (i > 0) out += u'\\';
                out += parts.cat(i).str();
            }
            return vb::Variant(out + u"\\");
        }
        case 2:
        case 3:
            return upToPart(fullpath, path, text, mode == 3);
        case 4:
            return vb::Variant(parts);
        case 5:
            return last >= 0 ? parts.get(last) : vb::Variant(u"");
        default:
            return {};
    }
}

vb::Variant MyFolder::get_路径文本处理(vb::Variant&& fullpath, int16_t num, vb::StringView text,
                                      int16_t mode) {
    return get_路径文本处理(fullpath, num, text, mode);
}

vb::String MyFolder::get_fullPathName(vb::StringView path, vb::StringView Name, vb::StringView param,
                                      vb::StringView app) {
    // The separator goes in only between a non-empty path and name, and only when the path lacks
    // its own trailing backslash.
    const bool insertSlash = !path.empty() && !Name.empty() && path.back() != u'\\';
    vb::String joined(path);
    if (!path.empty() && !Name.empty()) joined += (insertSlash ? u"\\" : u"") + vb::String(Name);
    // With parameters the name is written even when there is no path to join it to.
    if (!param.empty())
        joined = vb::String(path) + (insertSlash ? u"\\" : u"") + vb::String(Name) + u" " + vb::String(param);
    // Nothing is quoted, and the space follows the program even when the rest is empty.
    if (app != kNoApp) joined = vb::String(app) + u" " + joined;
    return joined;
}

}  // namespace qm
