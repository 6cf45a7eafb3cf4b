// The chunked downloader of the helper module kj: one address fetched in byte ranges of
// 3,145,728 bytes over one kept connection, written piece by piece to a part file beside the
// target ("~$" + name + ".part"), which takes the target's place in one rename once every
// byte has come. The window's label 流量显示 (through oUF) shows how far it has come.
//
// A download is byte-exact or it fails visibly: a range is taken only as a 206 reply whose
// Content-Range starts at the position asked, ends at the end asked (or the object's end),
// names the object's length and comes with a body of exactly that length, or, for the first
// range, as a 200 reply with the whole object (a server that ignores ranges). The length is
// the HEAD reply's Content-Length when HEAD succeeds, else the first Content-Range's; none,
// or two that differ, fail. Anything else ends the download as a lost connection does: the
// part file is deleted, the target stays as it was, and with the show-messages flag a
// message box says "下载出错: " and why.
//
// One download at a time: a second one started while the first pumps window messages
// returns False and touches nothing.
#pragma once

#include <cstdint>

#include "lib/net/post_get.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::kj {

inline constexpr uint64_t kDownloadRangeBytes = 3145728;
// 682 ranges: the largest object whose range ends still fit a 32-bit signed number. An
// object announced larger is refused at once, one of unannounced length as soon as more
// bytes than this have come; either way the part file goes.
inline constexpr uint64_t kDownloadMaxBytes = net::kMaxBodyBytes;

// Downloads `url` to `target` (with an empty `fileName`, the file's full path; otherwise a
// folder, given one trailing backslash in the caller's variable too, and the file is
// `fileName` in it). Pacing mode 1 pauses about 100 ms with window messages handled before
// and after each range's progress; other modes do not pause. True only when this call saved
// the file.
vb::Variant DownloadInChunks(vb::StringView url, vb::String& target, vb::StringView fileName = u"",
                             bool showMessages = false, int16_t pacing = 2,
                             const vb::Variant& unused = vb::Variant::missing());
vb::Variant DownloadInChunks(vb::StringView url, vb::String&& target, vb::StringView fileName = u"",
                             bool showMessages = false, int16_t pacing = 2,
                             const vb::Variant& unused = vb::Variant::missing());

// Fetches the ranges from the current position to the end of the running download (a
// pacing mode above 0 replacing the kept one) and saves the file; nothing when no download
// runs or its ranges are already being fetched.
void DownloadNextChunk(bool showMessages, int16_t pacing, const vb::Variant& unused = vb::Variant::missing());

// Drops the running download's connection and part file (deleted); the target is untouched.
void ReleaseDownloadObjects();

}  // namespace qm::kj
