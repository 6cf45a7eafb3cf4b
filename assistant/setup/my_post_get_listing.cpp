// The interpret half of the storage listing (storage_listing.h holds the fetch half).
#include <cmath>

#include "assistant/setup/my_post_get.h"
#include "assistant/setup/storage_listing.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/kj_files.h"
#include "lib/net/xml_reader.h"
#include "lib/settings/settings.h"
#include "platform/dialogs.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// A name is offered when it holds eight digits, a dot and then a character other than Z or z, or
// holds one of the other alternatives.
constexpr StringView kOfferedNames = u"[0-9]{8}\\.[^Zz]|chrome.+?109|chrome-win|15374|安装包";
// The keyword order of the window's download list: entries are arranged by the first of these
// keywords they contain.
constexpr StringView kOfferedOrder = u"qmHelper,安装包,chrome,15374,助手,Penhalo综合,加工贸易,导入,随附,转关,基础,.xlsm";

// Bytes as megabytes to two decimals; a size that is no number counts as 0.
double megabytes(const String& size) {
    // A size that is not numeric, or whose conversion raises, counts as 0 bytes; valueOr supplies
    // the 0.0 in the second case.
    const double bytes = vb::valueOr([&] { return vb::IsNumeric(Variant(size)) ? vb::CDbl(Variant(size)) : 0.0; }, 0.0);
    // Divides twice by 1024 and rounds to two places. For example, "2621440" gives 2.5 and
    // "1048576" gives 1.
    return vb::CDbl(vb::Round(Variant(bytes / 1024 / 1024), 2));
}

// The first element of a FilterRowsByKeys pair: the entries kept, or Empty.
Variant keptEntries(Variant list, StringView filter, int16_t matchType) {
    // Keeps the entries that match any "," piece of `filter` under `matchType`, ignoring case.
    const Variant pair = kj::FilterRowsByKeys(list, Variant(String(filter)), 1, matchType, 1);
    // A result that is no array means nothing was kept. Callers then get Empty rather than an
    // empty list.
    if (!pair.isArray()) return {};
    return pair.array().get(1);
}

Variant offeredNames(const std::vector<Variant>& names) {
    // First pass: match type 3 applies the kOfferedNames alternatives, which drops everything the
    // list does not offer.
    Variant picked = keptEntries(Variant(vb::Array::vector(names)), kOfferedNames, 3);
    if (!picked.isArray()) return {};
    // Second pass: match type 21 arranges what survived by the kOfferedOrder keywords.
    Variant ordered = keptEntries(picked, kOfferedOrder, 21);
    if (!ordered.isArray()) return {};
    std::vector<Variant> out;
    const vb::Array& a = ordered.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(a.get(i));
    // Only the first two entries are checked. When both start with qmHelper they swap places,
    // reversing the order the keyword pass gave them; a third qmHelper entry is left where it is.
    if (out.size() >= 2 && vb::CStr(out[0]).starts_with(u"qmHelper") && vb::CStr(out[1]).starts_with(u"qmHelper"))
        std::swap(out[0], out[1]);
    return Variant(vb::Array::vector(std::move(out)));
}

}  // namespace

Variant MyPostGet::get_hw对象存储桶清单(StringView arg, const Variant&, StringView bucket, int16_t No, int16_t No2) {
    // Fetches every page of `bucket` from the configured storage endpoint, then interprets the
    // pages on this thread through the overload below.
    return get_hw对象存储桶清单(fetchBucketListing(bucket, settings::setting(settings::kStorageEndpointHost)), arg, No,
                                 No2);
}

Variant MyPostGet::get_hw对象存储桶清单(const ListingFetch& fetch, StringView arg, int16_t No, int16_t No2) {
    // Builds an HRESULT the way HRESULT_FROM_WIN32 does, from the low 16 bits of the system error
    // code under the 0x8007 prefix.
    if (fetch.failed) vb::raise(int32_t(0x80070000u | (fetch.errorCode & 0xFFFFu)), fetch.errorText);

    std::vector<Variant> names, sizes, dates;
    for (const ListingPage& page : fetch.pages) {
        // The first page whose status is not 200 ends the whole call with Empty. Matches gathered
        // from earlier pages are dropped.
        if (page.status != 200) {
            platform::messageBox(u"请求失败，状态码：" + vb::fromUtf8(std::to_string(page.status)), platform::vbOKOnly);
            return {};
        }
        const net::XmlDocument doc = net::parseXml(page.body);
        // A page that does not parse also ends the call, showing the parser's reason.
        if (!doc.root) {
            platform::messageBox(u"XML解析错误：" + doc.reason, platform::vbOKOnly);
            return {};
        }
        std::vector<const net::XmlElement*> contents;
        doc.root->collect(u"Contents", contents);
        for (const net::XmlElement* entry : contents) {
            // This break only leaves the current page's loop. Later pages are still parsed, but
            // each of them stops at its first entry once the room is full.
            if (names.size() >= kListingRoom) break;
            const String key = entry->childText(u"Key");
            // The key must match `arg` split at ",", under match type `No`, with case ignored.
            if (!isMatchTrue(kj::IsMatchAnyParam(Variant(key), Variant(String(arg)), int16_t(No), 3, u",", 2, 1)))
                continue;
            names.emplace_back(key);
            sizes.emplace_back(megabytes(entry->childText(u"Size")));
            // Keeps the first ten characters of LastModified, which is the yyyy-mm-dd date of its
            // timestamp.
            dates.emplace_back(entry->childText(u"LastModified").substr(0, 10));
        }
    }
    // A listing without a match is an error for the caller, not an empty result.
    if (names.empty()) vb::raise(9);

    switch (No2) {
        case 1:
            // Layout 1 returns three parallel lists whose positions correspond: the names, the
            // sizes and the dates.
            return Variant(vb::Array::vector({Variant(vb::Array::vector(names)), Variant(vb::Array::vector(sizes)),
                                              Variant(vb::Array::vector(dates))}));
        case 2: {
            // Layout 2 builds a table of n rows and 3 columns from 1. Listing entry i goes into
            // row i + 1.
            vb::Array table = vb::Array::table(int32_t(names.size()), 3, 1);
            for (size_t i = 0; i < names.size(); ++i) {
                table.set(int32_t(i + 1), 1, names[i]);
                table.set(int32_t(i + 1), 2, sizes[i]);
                table.set(int32_t(i + 1), 3, dates[i]);
            }
            return Variant(std::move(table));
        }
        case 3:
            return offeredNames(names);
        default:
            return {};
    }
}

}  // namespace qm
