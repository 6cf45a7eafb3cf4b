// MyPostGet: the assistant's HTTP class. Its general members answer through lib/net/ (the
// library answers the same requests with its own defaults); the members for the maker's own
// files (the storage listing, the catalogue downloads, the update rule) are the assistant's.
// One process-wide instance, myPostGet().
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

struct ListingFetch;

class MyPostGet {
public:
    MyPostGet() = default;
    MyPostGet(const MyPostGet&) = delete;
    MyPostGet& operator=(const MyPostGet&) = delete;

    // Nothing: the AI platforms' account parameters are the library's business. Empty.
    vb::Variant get_百度开发者帐户参数_移至dll(int16_t AI平台1翻译平台2 = 1);
    // `Url` into `pathname` (modes 1 and 2 return the bytes, 3 Empty; other modes do nothing);
    // only a whole 2xx reply is written, replacing the file in one step.
    vb::Variant get_下载文件(vb::StringView Url, vb::StringView pathname, int16_t Binary1_adodb2_api3 = 1);
    // get_下载文件 mode 1 of each address to `path` + name + `图片后缀`. Empty.
    vb::Variant get_下载文件_批量下图片(const vb::Variant& arr_url, const vb::Variant& arr_name, vb::String& path,
                                        vb::StringView 图片后缀 = u"");
    // One request: the reply's text (1) or bytes (2) whatever its status, after the status
    // wait (up to 5 s when the status is not 200); Empty when no reply came.
    vb::Variant a_POST_GET(vb::StringView Url, int16_t post1_get2, int16_t 返ResponseText1返ResponseBody2,
                           const vb::Variant& WinHttp1XmlHttp2, vb::StringView cookie = u"");

    // The objects of `bucket` whose names match `arg` under the MatchType `No` (case ignored,
    // pieces separated by ","), all continuation pages read (up to 10,001 entries), in one of
    // three layouts `No2`: 1 the three lists (names, sizes in MB, dates yyyy-mm-dd) from 0;
    // 2 a table of rows from 1 with those three columns; 3 the names for the window's
    // download list (dated files that are no zip archives, the 109 Chrome files, the Chrome
    // for Testing bundle, build 15374 and the installation package, ordered by the list's
    // keywords, the later of two assistant versions first); other layouts Empty. A status
    // other than 200 or a reply that is no XML shows its message box and gives Empty; a
    // connection that fails and a listing in which nothing matches raise.
    vb::Variant get_hw对象存储桶清单(vb::StringView arg = u"", const vb::Variant& arg筛选文件名称 = vb::Variant::missing(),
                                      vb::StringView bucket = u"tavrel", int16_t No = 2, int16_t No2 = 1);
    // The same over the pages a fetch made elsewhere (fetchBucketListing, on any thread)
    // brought: the interpret half alone, on the caller's thread.
    vb::Variant get_hw对象存储桶清单(const ListingFetch& fetch, vb::StringView arg = u"", int16_t No = 2,
                                      int16_t No2 = 1);

    // The catalogue item that a number or a name stands for: Array(number, the item's first
    // keyword, its default folder), or Array(arg, arg, "") when none does. "29" (Chrome for
    // the running system) first becomes the item of that system's Chrome, and the alias
    // "综合处理软件" the full name of item 2, both written back into `arg`; a "29" that names
    // no item gives Empty.
    vb::Variant get_通关软件文件名关键字及序号(vb::Variant& arg);
    vb::Variant get_通关软件文件名关键字及序号(vb::Variant&& arg);

    // Fetches catalogue items, the one road for the maker's files. `No`: items (numbers,
    // names or keywords) split at "," when numeric once its commas are gone, else at "|".
    // Each item's stem is looked for (MatchType `No6`) among the names of the listing, read
    // once per process from the object storage (`No4` 1, bucket `bucket`) or the maker's web
    // server (2); a dated workbook's name that finds nothing is tried once more without its
    // date. Every match whose file name is a plain Windows name is named in the result as
    // `prefix` + file name and, with `No2` 1, downloaded in ranges (pacing `No3`) into a
    // folder: `No5` 0 the item's default one, a number an InstallPathKind, a text a folder
    // (item 21 always the desktop), created with its parents. A workbook open in the
    // spreadsheet host from the same path is not overwritten: the download gets " (2)" before
    // its extension. When the last object was saved by this call and is a bundle (the
    // installation package, the .zolv bundle, Chrome for Testing), it is extracted where it
    // belongs, and its message shown once the extraction succeeded. The names (a list from
    // 0), or Empty when nothing matched.
    vb::Variant get_下载Tavrel常用文件(const vb::Variant& No, int16_t No2 = 1, int16_t No3 = 2, int16_t No4 = 1,
                                      const vb::Variant& No5 = vb::Variant(int16_t(0)), vb::StringView bucket = u"tavrel",
                                      vb::StringView prefix = u"", int16_t No6 = 2);

    // Brings items up to date from the object storage. `No`: items, "," (else "|")
    // separated, "a-b" for the numbers between. Per item the catalogue number picks the rule:
    // items 1-11, 17, 18, 28 compare the first run of two or more digits of the newest object
    // and of the local copy; 12, 25-27 are fetched always (mode 3: when no local copy
    // exists); the others compare the object's date with the local copy's modification date.
    // `No2`: 1 (and any other value) when newer, 2 always, 3 only when no local copy exists.
    // `savePath` (its value on entry is not read) gets the default folder of the last item of
    // the two comparing rules; `ts` shows that a local copy is current. First the connector's
    // installer of "program\" gets its short name. The result of the last download made, or
    // Empty.
    vb::Variant set_Tavrel软件更新(vb::StringView No, int32_t No2, vb::String& savePath, bool ts = false);
    vb::Variant set_Tavrel软件更新(vb::StringView No, int32_t No2 = 1, vb::String&& savePath = u"", bool ts = false);

    // Test-only: forgets the listings, as a new process would.
    void resetForTests();

private:
    // The object names of the storage listing, Empty until the catalogue download fills it.
    vb::Variant ListingCache;
    // The bucket's objects as a table (name, size, date), rewritten by each update run.
    vb::Variant ListingTable;
};

// The one process-wide instance, created on first use.
MyPostGet& myPostGet();

}  // namespace qm
