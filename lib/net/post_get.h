// What both programs ask of the web through MyPostGet's general members (the assistant's
// MyPostGet and the library's MyDll call these with their own defaults): one request with
// its reply as text or bytes, a file download, a list of downloads.
#pragma once

#include <cstdint>

#include "platform/http.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm::net {

// The time-outs of a request routine of client kind 1 (resolve, connect and send 60 s,
// receive 3 s) and of every other request (resolve unlimited, connect 60 s, send and
// receive 30 s).
platform::HttpTimeouts kindOneTimeouts();
platform::HttpTimeouts defaultTimeouts();

// The most bytes of a reply body a request routine takes, announced or not: the chunked
// downloader's bound (the largest object whose range ends fit a 32-bit signed number), and
// the same for a body kept whole in memory. A body over it fails as a cut connection does.
inline constexpr uint64_t kMaxBodyBytes = 2145386496;
// The bound in force: kMaxBodyBytes unless a test lowered it.
uint64_t maxBodyBytes();
// For tests: a lower bound for the rest of the process (0 gives kMaxBodyBytes back), so
// that a test need not stream gigabytes.
void setMaxBodyBytesForTests(uint64_t bytes);

// One request. `post1_get2` 1 POST (User-Agent, Content-type JSON, and Cookie when `cookie`
// is not empty; no body), 2 GET (no headers). Client kind `WinHttp1XmlHttp2` 1 or 2 (1 with
// the short receive time-out); any other kind sends nothing. Then the status is read until
// it is 200 or 5 seconds on waitClock() have passed. The result: the reply's text (1) or its
// bytes as a Byte() (2), whatever the status; Empty for other kinds or when no whole reply
// came (a body over maxBodyBytes() or too large to hold in memory included). Never raises.
vb::Variant a_POST_GET(vb::StringView Url, int16_t post1_get2, int16_t 返ResponseText1返ResponseBody2,
                       const vb::Variant& WinHttp1XmlHttp2, vb::StringView cookie);

// Downloads `Url` into `pathname`: the body is written beside it as it arrives, through the
// files seam's replacing writer, and replaces it only when it is a whole 2xx reply (an
// existing file stays as it was otherwise). Modes 1 and 2: a GET as a_POST_GET makes it
// (with its status wait), returning the reply's bytes (Empty when none came, a body too
// large to hold in memory included); mode 3: the same GET without the wait, holding no body
// in memory, returning Empty; other modes and an empty `Url`: nothing, Empty. Never raises.
vb::Variant get_下载文件(vb::StringView Url, vb::StringView pathname, int16_t Binary1_adodb2_api3);

// get_下载文件 mode 1 of each URL of `arr_url` (its lines from 0 to its upper bound) to
// `path` (given one trailing backslash, in the caller's variable too) + the name at the same
// index of `arr_name` + `图片后缀`; an entry that fails does not stop the others. Empty.
vb::Variant get_下载文件_批量下图片(const vb::Variant& arr_url, const vb::Variant& arr_name, vb::String& path,
                                    vb::StringView 图片后缀);

// The developer account parameters of the AI platforms are the library's own business now:
// nothing, Empty.
vb::Variant get_百度开发者帐户参数_移至dll(int16_t AI平台1翻译平台2);

}  // namespace qm::net
