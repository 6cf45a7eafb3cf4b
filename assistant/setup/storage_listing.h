// The object-storage listing (ListObjectsV2) in two halves. The fetch half makes the
// exchanges, following the continuation pages, and touches nothing shared: it may run on
// any thread. The interpret half (MyPostGet::get_hw对象存储桶清单) runs on the caller's
// thread: it shows the messages, reads the entries, filters and lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/string.h"

namespace qm {

// The listing's room: entries past it are not read.
inline constexpr size_t kListingRoom = 10001;

struct ListingPage {
    int32_t status = 0;
    std::string body;
};

struct ListingFetch {
    // The pages in order; the last one may be a failing one (a status other than 200 or a
    // body that is not XML), which ended the listing.
    std::vector<ListingPage> pages;
    // A page could not be fetched at all (no connection, no name resolution).
    bool failed = false;
    uint32_t errorCode = 0;
    vb::String errorText;
};

// "https://" + bucket + "." + endpoint host: the bucket's address, without a final "/".
vb::String bucketAddress(vb::StringView bucket, vb::StringView endpointHost);

// A text as it may stand in an address: UTF-8, every byte but letters, digits and "-_.~"
// (and with `keepSlashes` the "/" between a key's parts) written as %XX.
vb::String percentEncoded(vb::StringView text, bool keepSlashes);

// Every page of the bucket's listing: the first, then the next while the reply says it is
// truncated and names a continuation token, until `kListingRoom` entries have come, a page
// adds none, or a token comes back a second time.
ListingFetch fetchBucketListing(vb::StringView bucket, vb::StringView endpointHost);

}  // namespace qm
