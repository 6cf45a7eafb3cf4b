// Folder listing and search of MyFolder.
#include <deque>

#include "lib/array/array_access.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/folder_internal.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace folder_detail {

// Trailing backslashes are stripped, but never below three characters, so "C:\\a\\" gives "C:\\"
// and "C:\\" stays "C:\\". A path with no backslash at all has no parent and gives the empty
// string.
vb::String parentOf(const vb::String& fullPath) {
    vb::String p = fullPath;
    while (p.size() > 3 && p.back() == u'\\') p.pop_back();
    const size_t slash = p.rfind(u'\\');
    if (slash == vb::String::npos) return {};
    // A backslash at index 2 after a colon belongs to the root. It is kept so the parent of
    // "C:\\a" is "C:\\" and not "C:".
    if (slash == 2 && p[1] == u':') return p.substr(0, 3);
    return p.substr(0, slash);
}

// For a UNC path the drive runs up to the backslash after the share, so "\\\\srv\\sh\\x" gives
// "\\\\srv\\sh". With no backslash after the server the whole path is returned, and a path of
// neither form gives the empty string.
vb::String driveOf(const vb::String& fullPath) {
    if (fullPath.size() >= 2 && fullPath[1] == u':') return fullPath.substr(0, 2);
    if (fullPath.starts_with(u"\\\\")) {
        size_t a = fullPath.find(u'\\', 2);
        if (a == vb::String::npos) return fullPath;
        size_t b = fullPath.find(u'\\', a + 1);
        return fullPath.substr(0, b);
    }
    return {};
}

vb::Variant property(const platform::DirEntry& e, const vb::String& fullPath, vb::StringView name) {
    // Names are compared upper-cased, so "size" and "Size" both match.
    const vb::String n = vb::upperCased(name);
    if (n == u"DATECREATED") return vb::Variant(e.created);
    if (n == u"DATELASTMODIFIED") return vb::Variant(e.modified);
    if (n == u"DATELASTACCESSED") return vb::Variant(e.accessed);
    // A folder's size is summed through folderSize, while a file's comes from the listing entry;
    // both are returned as double.
    if (n == u"SIZE") return vb::Variant(double(e.folder ? platform::folderSize(fullPath) : e.size));
    if (n == u"NAME") return vb::Variant(e.name);
    if (n == u"TYPE") return vb::Variant(platform::typeText(fullPath));
    if (n == u"ATTRIBUTES") return vb::Variant(int32_t(e.attributes));
    if (n == u"PATH") return vb::Variant(fullPath);
    if (n == u"SHORTPATH") return vb::Variant(platform::shortPath(fullPath));
    if (n == u"SHORTNAME") {
        const vb::String s = platform::shortPath(fullPath);
        // When the short path has no backslash, rfind gives npos, npos + 1 wraps to 0, and the
        // whole short path is taken as the name.
        return vb::Variant(s.substr(s.rfind(u'\\') + 1));
    }
    if (n == u"PARENTFOLDER") return vb::Variant(parentOf(fullPath));
    if (n == u"DRIVE") return vb::Variant(driveOf(fullPath));
    // For an unknown name, get_Filelist's resume catches this raise and leaves that item's
    // property Empty.
    vb::raise(vb::err::NoSuchMember);
}

}  // namespace folder_detail

namespace {

// One more than 20000, so a listing holds at most 20001 entries, indexes 0 to 20000.
constexpr size_t kListingCap = 20001;

// Returns true only when the condition matcher answers with the exact string "True". The type and
// position are passed through, and the other arguments are fixed.
bool matcherSays(const vb::Variant& value, const vb::Variant& pattern, int16_t type, int32_t position) {
    const vb::Variant r =
        myClassCondition().is_True_文本与参数判断(value, pattern, type, 3, u",", 2, 1, position, false, 1);
    return r.isString() && r.str() == u"True";
}

}  // namespace

// Lists the entries of `path` of kind No2: 1 files and folders, 2 files, 3 folders, 4 files paired
// with a property, and 5 to 7 entries whose listed name contains ".pdf", ".xls" or ".doc". Hidden
// and system entries are left out. The names are then filtered and returned as a 0-based list, or
// Empty when none are left. `path` is updated in place with a trailing backslash, or filled from
// the folder picker when it is empty.
vb::Variant MyFolder::get_Filelist(vb::String& path, int16_t No2, vb::StringView str_属性名称,
                                   const vb::Variant& text, const vb::Variant& noS, bool 返完整路径名, bool 取反,
                                   bool bl, bool bl2) {
    if (path.empty()) {
        // A cancelled dialog lists nothing (rather than the drive's root).
        const auto chosen = platform::pickFolder(u"请选择文件夹");
        if (!chosen || chosen->empty()) return {};
        path = *chosen;
    }
    get_path尾_斜杠处理(path, 1);
    // The range check comes after the backslash is added, so an out-of-range kind still leaves
    // `path` ending in a backslash.
    if (No2 < 1 || No2 > 7) return {};

    // Each entry's name as found (used for every test and for full paths) and, when `bl`
    // decodes it, as listed.
    struct Item {
        vb::String found, decoded;
        vb::Variant property;
    };
    // Filters and the returned names use the decoded name only when bl is set. The "~$" test and
    // full paths always use `found`.
    auto listed = [&](Item& it) -> vb::String& { return bl ? it.decoded : it.found; };
    // The property is read only for kind 4 with a property name given, and only then is the
    // listing asked for details.
    const bool withProperty = No2 == 4 && !str_属性名称.empty();
    platform::ListOptions which;
    which.files = No2 != 3;
    which.folders = No2 != 2 && No2 != 4;
    which.hiddenAndSystem = false;
    which.details = withProperty;
    which.limit = kListingCap;
    std::vector<platform::DirEntry> entries = platform::listFolder(path, which);
    std::vector<Item> items;
    items.reserve(entries.size());
    for (platform::DirEntry& e : entries) {
        Item it;
        if (bl) {
            it.decoded = e.name;
            vb::resume([&] {
                // If decoding fails, resume leaves the raw name in `decoded`.
                it.decoded = vb::TextOf(set_文件名特殊字符处理(vb::Variant(e.name), 2));
            });
        }
        if (withProperty) {
            vb::resume([&] {
                // An unknown property name raises inside property. Resume then leaves this item's
                // property Empty instead of failing the whole listing.
                vb::Variant v = folder_detail::property(e, path + e.name, str_属性名称);
                // DateCreated is formatted through get_日期返回格式; every other property is converted
                // to text.
                if (vb::equalsIgnoreCase(str_属性名称, u"DateCreated"))
                    it.property = myClassCondition().get_日期返回格式(v, 6, 1, 0, 1);
                else
                    it.property = vb::Variant(vb::CStr(v));
            });
        }
        // The name is moved only after the property call, which still reads e.name.
        it.found = std::move(e.name);
        items.push_back(std::move(it));
    }

    // Filters look at the names, never at the folder in front of a full path.
    auto keep = [&](auto&& test) {
        // Each test receives the item's index in the list as it stood before this filter; that
        // index is the position the matcher is given.
        std::vector<Item> kept;
        for (size_t i = 0; i < items.size(); ++i)
            if (test(items[i], int32_t(i))) kept.push_back(std::move(items[i]));
        items = std::move(kept);
    };
    // The matcher's "starts with" (type 8) on "~$", which has no letter case to fold.
    if (bl2) keep([&](Item& it, int32_t) { return !it.found.starts_with(u"~$"); });
    // Kinds 5 to 7 were listed with folders included, so this extension test is the only thing
    // that removes folders without a match.
    if (No2 >= 5) {
        const char16_t* ext = No2 == 5 ? u".pdf" : No2 == 6 ? u".xls" : u".doc";
        keep([&](Item& it, int32_t i) { return matcherSays(vb::Variant(listed(it)), vb::Variant(ext), 2, i); });
    }
    // A Missing text or an empty-string text skips the name filter. An empty item list skips it
    // too, so MatchRowIndexes is never called with nothing.
    if (!myClassFiles().is_Missing(text) && !(text.isString() && text.str().empty()) && !items.empty()) {
        std::vector<vb::Variant> names;
        for (Item& it : items) names.emplace_back(listed(it));
        int16_t mode = 2;
        // If noS cannot be converted, mode stays 2.
        vb::resume([&] { mode = vb::CInt(noS); });
        // With offset 0, element 2 holds 0-based positions into `names`, and these line up with
        // `items`. With 取反 set, the positions are those of the names that do not match.
        const vb::Variant found = kj::MatchRowIndexes(vb::Array::vector(std::move(names)), text, mode, 0, 取反, 1);
        std::vector<Item> kept;
        const vb::Variant positions = found.array().get(2);
        // Items are rebuilt in the order of the positions, so a grouping mode can reorder them. No
        // positions array means no match, and the list ends up empty.
        if (positions.isArray())
            for (int32_t k = 0; k <= positions.array().ubound(); ++k)
                kept.push_back(std::move(items[size_t(vb::CLng(positions.array().get(k)))]));
        items = std::move(kept);
    }
    if (items.empty()) return {};

    std::vector<vb::Variant> names, properties;
    names.reserve(items.size());
    if (No2 == 4) properties.reserve(items.size());
    for (Item& it : items) {
        // Full paths from the name as found: a decoded name such as "..[asc92]x" cannot
        // point outside the folder.
        names.emplace_back(返完整路径名 ? path + it.found : std::move(listed(it)));
        if (No2 == 4) properties.push_back(std::move(it.property));
    }
    // Only kind 4 returns a pair: the names, and either their properties or Empty when no property
    // name was given.
    if (No2 != 4) return vb::Array::vector(std::move(names));
    return arr::pairOf(arr::vectorOf(std::move(names)),
                       str_属性名称.empty() ? vb::Variant() : arr::vectorOf(std::move(properties)));
}

// Takes a temporary path, so the picked folder or the added backslash is dropped along with it.
vb::Variant MyFolder::get_Filelist(vb::String&& path, int16_t No2, vb::StringView str_属性名称,
                                   const vb::Variant& text, const vb::Variant& noS, bool 返完整路径名, bool 取反,
                                   bool bl, bool bl2) {
    return get_Filelist(path, No2, str_属性名称, text, noS, 返完整路径名, 取反, bl, bl2);
}

// Searches the tree under `path` breadth first for a file (查找文件1查找文件夹2 = 1) or a folder (2). A
// name matches when it equals Name exactly (mode 1) or contains it (mode 2), compared
// case-sensitively. The result is a 1-to-4 array: element 1 is the name found and element 2 the
// folder holding it, with its trailing backslash.
vb::Variant MyFolder::get_find_FileFolder(vb::String& path, vb::StringView Name, int16_t 查找文件1查找文件夹2,
                                          int16_t 精确匹配1模糊匹配2) {
    vb::Array result(vb::vbVariant, {vb::Bound{1, 4}});
    get_path尾_斜杠处理(path, 1);
    // Any mode other than 1 or 2 never matches.
    auto matches = [&](const vb::String& name) {
        return 精确匹配1模糊匹配2 == 1 ? name == Name
                                     : 精确匹配1模糊匹配2 == 2 && name.find(Name) != vb::String::npos;
    };
    auto found = [&](const vb::String& name, const vb::String& folder) {
        result.set(1, vb::Variant(name));
        result.set(2, vb::Variant(folder));
        return vb::Variant(result);
    };
    // Names and kinds are all the search reads of an entry.
    platform::ListOptions names;
    names.hiddenAndSystem = false;
    names.details = false;
    platform::ListOptions fileNames = names;
    fileNames.folders = false;
    // Breadth first: every name without "." is taken for a folder and queued.
    std::vector<vb::String> queue{path};
    for (size_t q = 0; q < queue.size(); ++q) {
        const vb::String folder = queue[q];
        for (const platform::DirEntry& e : platform::listFolder(folder, names)) {
            // A name containing a dot is neither matched as a folder nor descended into. A folder
            // such as "v1.2" and everything under it are skipped.
            if (e.name.find(u'.') != vb::String::npos) continue;
            // A folder search returns the first match in breadth-first order, reported with the
            // folder it was listed from.
            if (查找文件1查找文件夹2 == 2 && matches(e.name)) return found(e.name, folder);
            queue.push_back(folder + e.name + u"\\");
        }
    }
    // Files are searched only after the whole tree has been queued, folder by folder in queue
    // order, so a file in a shallower folder wins.
    if (查找文件1查找文件夹2 == 1) {
        for (const vb::String& folder : queue)
            for (const platform::DirEntry& e : platform::listFolder(folder, fileNames))
                if (matches(e.name)) return found(e.name, folder);
    }
    // When nothing is found, elements 1 and 2 are still Empty.
    return result;
}

vb::Variant MyFolder::get_find_FileFolder(vb::String&& path, vb::StringView Name, int16_t 查找文件1查找文件夹2,
                                          int16_t 精确匹配1模糊匹配2) {
    return get_find_FileFolder(path, Name, 查找文件1查找文件夹2, 精确匹配1模糊匹配2);
}

}  // namespace qm
