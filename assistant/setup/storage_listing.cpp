/*
 * Fetches a bucket's ListObjectsV2 listing over HTTPS one page at a time and keeps each page's
 * status and raw body for the caller to interpret. fetchBucketListing builds the first address
 * with bucketAddress. For each later page it appends the continuation token, encoded by
 * percentEncoded, to that same base. It stops after a non-200 page, an unparsable body, a final or
 * empty page, a repeated token, or once kListingRoom entries are counted. A connection failure
 * returns at once with failed set, keeping the pages already read.
 */
#include "assistant/setup/storage_listing.h"

#include <set>

#include "lib/net/post_get.h"
#include "lib/net/xml_reader.h"
#include "platform/http.h"

namespace qm {

using vb::String;
using vb::StringView;

String percentEncoded(StringView text, bool keepSlashes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    String out;
    // Each UTF-8 byte is judged on its own, so a character of three bytes becomes three %XX
    // groups, nine characters in all.
    for (unsigned char c : vb::toUtf8(text)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~' || (keepSlashes && c == '/')) {
            out += char16_t(c);
        } else {
            out += u'%';
            // High nibble then low nibble: the byte 0x2F, a "/" without keepSlashes, becomes %2F.
            out += char16_t(hex[c >> 4]);
            out += char16_t(hex[c & 15]);
        }
    }
    return out;
}

String bucketAddress(StringView bucket, StringView endpointHost) {
    return u"https://" + String(bucket) + u"." + String(endpointHost);
}

ListingFetch fetchBucketListing(StringView bucket, StringView endpointHost) {
    ListingFetch out;
    const String base = bucketAddress(bucket, endpointHost) + u"/?list-type=2";
    platform::HttpClient client;
    std::set<String> tokens;
    String token;
    size_t entries = 0;
    for (;;) {
        // The token is a query value, so its slashes are escaped too; base already carries
        // list-type=2, so the token joins with "&".
        platform::HttpRequest request{.url = token.empty() ? base : base + u"&continuation-token=" + percentEncoded(token, false),
                                      .timeouts = net::defaultTimeouts()};
        // A body past the reader's bound is kept only up to it and read no further (an endless
        // page would hold the worker for ever); the reader then refuses it.
        ListingPage page;
        bool overBound = false;
        const platform::HttpReply reply = client.send(request, [&](const platform::HttpReply&, std::string_view piece) {
            // Appends no more than reaches kXmlMaxBytes + 1 bytes, so the body holds exactly one
            // byte past the bound only when the stream ran over, and that byte is what sets
            // overBound.
            page.body.append(piece.substr(0, std::min(piece.size(), net::kXmlMaxBytes + 1 - page.body.size())));
            overBound = page.body.size() > net::kXmlMaxBytes;
            return !overBound;
        });
        // A send stopped by the callback may come back as not sent; overBound keeps that case as a
        // page rather than a connection failure.
        if (!reply.sent && !overBound) {
            out.failed = true;
            out.errorCode = reply.errorCode;
            out.errorText = reply.errorText;
            return out;
        }
        page.status = reply.status;
        out.pages.push_back(std::move(page));
        const ListingPage& last = out.pages.back();
        // A non-200 page is still stored as the last page so the interpreting half can report its
        // status.
        if (last.status != 200) return out;
        const net::XmlDocument doc = net::parseXml(last.body);
        if (!doc.root) return out;
        std::vector<const net::XmlElement*> contents;
        doc.root->collect(u"Contents", contents);
        entries += contents.size();
        const String next = doc.root->childText(u"NextContinuationToken");
        const bool truncated = doc.root->childText(u"IsTruncated") == u"true";
        // Any one of these ends the listing. For example, a page naming page-2 a second time fails
        // tokens.insert and stops after that page. A truncated page with no Contents stops without
        // another request.
        if (!truncated || next.empty() || contents.empty() || entries >= kListingRoom || !tokens.insert(next).second)
            return out;
        token = next;
    }
}

}  // namespace qm
