// The catalogue download: the one road by which the maker's files arrive, from the listing
// to the unpacked bundles.
#include <vector>

#include "assistant/setup/catalogue.h"
#include "assistant/setup/download_chunks.h"
#include "assistant/setup/main_folder.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_post_get.h"
#include "assistant/setup/plain_name.h"
#include "assistant/setup/storage_listing.h"
#include "lib/environment/install_paths.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_folder.h"
#include "lib/files/zip_reader.h"
#include "lib/settings/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/like.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr StringView kDatedWorkbook = u"*########.xls[mb]";
// A dated workbook's date and extension: "20250301.xlsm".
constexpr size_t kDateAndExtension = 13;

bool isNumber(const Variant& v, double n) {
    return vb::valueOr([&] { return !v.isEmpty() && vb::IsNumeric(v) && vb::CDbl(v) == n; }, false);
}

std::vector<Variant> elementsOf(const Variant& list) {
    std::vector<Variant> out;
    if (!list.isArray() || list.array().dims() != 1) return out;
    const vb::Array& a = list.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(a.get(i));
    return out;
}

// Items: split at "," when the text is a number once its commas are gone, else at "|".
std::vector<Variant> itemsOf(const Variant& No) {
    const String text = vb::TextOf(No);
    const bool numeric = vb::IsNumeric(Variant(vb::Replace(text, u",", u"")));
    return elementsOf(Variant(vb::Split(text, numeric ? u"," : u"|")));
}

// Item N's search stem from the stem list; "" for a number outside it.
String stemOfItem(const Variant& number) {
    return vb::valueOr(
        [&] {
            const int32_t n = vb::CLng(number);
            const vb::Array entries = vb::Split(CatalogueStemList(), u",");
            if (n < 1 || n - 1 > entries.ubound()) return String();
            const String entry = vb::CStr(entries.get(n - 1));
            const size_t equals = entry.find(u'=');
            return equals == String::npos ? String() : entry.substr(equals + 1);
        },
        String());
}

// The listing's names that match the stem (element 1 of FilterRowsByKeys), as a list.
std::vector<Variant> matchesOf(const Variant& listing, const String& stem, int16_t matchType) {
    return vb::valueOr(
        [&] {
            Variant data = listing;
            const Variant pair = kj::FilterRowsByKeys(data, Variant(stem), 1, matchType, 1, false, 2, 0);
            return pair.isArray() ? elementsOf(pair.array().get(1)) : std::vector<Variant>();
        },
        std::vector<Variant>());
}


// The folder made ready for the downloads: one final "\", created with its parents. ""
// when it cannot be had.
String readyFolder(String folder) {
    // On a drive or a share, not relative to wherever the program happens to run.
    if (!platform::isRootedPath(folder)) return {};
    myFolder().get_path尾_斜杠处理(folder, 1);
    String created = folder;
    if (!myFolder().set_新建文件夹(created)) return {};
    return folder;
}

// Whether the spreadsheet host has a workbook of this name open from this very path.
bool openInHost(const String& fileName, const String& localPath) {
    return vb::valueOr(
        [&] {
            myClassEnvironment().get_xls(0, true);
            const Variant books = vb::callByName(xlApp, u"Workbooks", vb::CallKind::Get, {});
            const Variant book = vb::callByName(books, u"Item", vb::CallKind::Get, {Variant(fileName)});
            const String full = vb::TextOf(vb::callByName(book, u"Path", vb::CallKind::Get, {})) + u"\\" +
                                vb::TextOf(vb::callByName(book, u"Name", vb::CallKind::Get, {}));
            return vb::equalsIgnoreCase(full, localPath);
        },
        false);
}

// Extracts a bundle into `target`; true only when the archive was read (an entry that
// could land outside the target refuses it whole) and every file of it is there with its
// size.
bool extractBundle(const String& archive, const String& target) {
    const auto read = zip::Archive::open(zip::fileSource(archive));
    if (!read) return false;
    Variant into(target);
    myFolder().Zip_抽取文件(Variant(archive), into);
    String folder = target;
    myFolder().get_path尾_斜杠处理(folder, 1);
    for (const zip::Entry& e : read->entries()) {
        if (e.folder || e.parts.empty()) continue;
        String path = folder;
        for (size_t i = 0; i < e.parts.size(); ++i) path += (i ? u"\\" : u"") + e.parts[i];
        const auto info = platform::entryInfo(path);
        if (!info || info->folder || info->size != e.size) return false;
    }
    return true;
}

String folderOf(const String& path) {
    const size_t slash = path.find_last_of(u'\\');
    return slash == String::npos ? String() : path.substr(0, slash + 1);
}

// Unpacks the last object when this call saved it and it is one of the three bundles.
void unpackBundle(const Variant& No, const String& path) {
    auto& clock = platform::waitClock();
    if (isNumber(No, 21) || vb::InStr(path, u"Tavrel软件安装包") > 0) {
        clock.sleep(1000);
        const String root = vb::TextOf(myClassEnvironment().get_常用App安装路径(41, u"", u"", 1, 1, 1, true, false));
        if (!root.empty() && extractBundle(path, root))
            platform::messageBox(u"“Tavrel软件” 主目录已生成：" + root + u"Tavrel软件\\", platform::vbOKOnly);
    } else if (isNumber(No, 24) || vb::InStr(path, u"zolv.zip") > 0) {
        clock.sleep(200);
        if (extractBundle(path, GetMainFolderPath(2, 1)))
            platform::messageBox(u"“.zolv” 文件夹已生成：" + GetMainFolderPath(2, 3), platform::vbOKOnly);
    } else if (isNumber(No, 28) || vb::InStr(path, u"chrome-win") > 0) {
        clock.sleep(500);
        const String folder = folderOf(path);
        if (extractBundle(path, folder)) platform::messageBox(u"ChromeforTesting浏览器已下载至：" + folder, platform::vbOKOnly);
    }
}

}  // namespace

Variant MyPostGet::get_下载Tavrel常用文件(const Variant& No, int16_t No2, int16_t No3, int16_t No4, const Variant& No5,
                                          StringView bucket, StringView prefix, int16_t No6) {
    const String bucketName(bucket.substr(0, bucket.find(u'/')));
    if (ListingCache.isEmpty()) {
        vb::resume([&] {
            const Variant listing = No4 == 1 ? get_hw对象存储桶清单(u"", Variant::missing(), bucketName, 2, 1)
                                             : myClassSetup().get_服务器文件名称list(u"", true);
            // Only a listing with names is kept; the next call tries again otherwise.
            if (listing.isArray() && !elementsOf(listing.array().get(0)).empty()) ListingCache = listing.array().get(0);
        });
    }

    const bool explicitTarget = !isNumber(No5, 0);
    String explicitFolder;
    if (explicitTarget) {
        if (isNumber(No, 21)) {
            explicitFolder = systemFolderElement(4);
        } else if (vb::IsNumeric(No5)) {
            explicitFolder = vb::TextOf(
                myClassEnvironment().get_常用App安装路径(int16_t(vb::valueOr([&] { return vb::CInt(No5); }, int16_t(0))),
                                                         u"", u"", 1, 1, 1, false, true));
        } else {
            explicitFolder = vb::TextOf(No5);
        }
        if (No2 == 1) explicitFolder = readyFolder(explicitFolder);
    }

    std::vector<Variant> names;
    String lastPath, lastFolder;
    bool lastSaved = false;
    std::vector<Variant> savedInLastFolder;
    for (Variant item : itemsOf(No)) {
        const Variant found = get_通关软件文件名关键字及序号(item);
        if (!found.isArray()) continue;  // Chrome for a system that has none
        const Variant number = found.array().get(0);
        String stem = vb::IsNumeric(number) ? stemOfItem(number) : vb::TextOf(number);
        if (stem.empty()) continue;

        std::vector<Variant> matches = matchesOf(ListingCache, stem, No6);
        if (matches.empty() && vb::Like(stem, kDatedWorkbook) && stem.size() > kDateAndExtension) {
            stem.resize(stem.size() - kDateAndExtension);
            matches = matchesOf(ListingCache, stem, No6);
        }
        if (matches.empty()) continue;

        String folder = explicitFolder;
        if (!explicitTarget) {
            folder = vb::TextOf(myClassEnvironment().get_常用软件默认保存路径(number));
            if (No2 == 1) folder = readyFolder(folder);
        }
        for (const Variant& match : matches) {
            const String key = vb::TextOf(match);
            const String fileName = key.substr(key.find_last_of(u'/') + 1);
            // A key is a local name only when it names a file in the folder and nowhere else.
            if (!isPlainFileName(fileName)) continue;
            names.emplace_back(String(prefix) + fileName);
            if (No2 != 1) continue;

            String localName = String(prefix) + fileName;
            if (vb::Like(fileName, kDatedWorkbook) && !folder.empty() && openInHost(fileName, folder + localName))
                localName.insert(localName.size() - 5, u" (2)");
            const String address =
                No4 == 1 ? bucketAddress(bucketName, settings::setting(settings::kStorageEndpointHost)) + u"/" +
                               percentEncoded(key, true)
                         : u"https://" + settings::setting(settings::kMakerWebHost) + u"/file/" + percentEncoded(key, true);
            if (folder != lastFolder) savedInLastFolder.clear();
            lastFolder = folder;
            lastPath = folder + localName;
            // Without a folder to write into nothing is saved; the name stays in the result.
            lastSaved = !folder.empty() &&
                        vb::valueOr([&] { return vb::CBool(kj::DownloadInChunks(address, String(lastPath), u"", false, No3)); },
                                    false);
            if (lastSaved) savedInLastFolder.emplace_back(localName);
        }
    }

    if (!savedInLastFolder.empty())
        myFolder().wait_多个文件文件夹同时存在(String(lastFolder), Variant(vb::Array::vector(savedInLastFolder)), 4);
    if (lastSaved) vb::resume([&] { unpackBundle(No, lastPath); });
    if (names.empty()) return {};
    return Variant(vb::Array::vector(std::move(names)));
}

void MyPostGet::resetForTests() {
    ListingCache = Variant();
    ListingTable = Variant();
}

}  // namespace qm
