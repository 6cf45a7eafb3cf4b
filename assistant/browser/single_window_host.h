// Whether a page belongs to the single-window service: the one test that stands between the
// card PIN and a page. The card login and the page-anomaly recovery both ask it before they
// type the PIN, so a page of any other site (a share page, the query site, a look-alike
// address) never receives it.
#pragma once

#include "runtime/string.h"

namespace qm {

// True when `host` (a page's location.hostname, or the host of its address) is one of the
// configured single-window hosts or a sub-domain of one: the national desk, home, login and
// port portal hosts and the regional hosts (lib/settings/). The customs query site and the
// document service are not among them. Case is ignored, as are a final "." and the brackets
// of an IPv6 literal; an address literal (IPv4 or IPv6) matches only itself, and an empty
// host or setting matches nothing.
bool isSingleWindowHost(vb::StringView host);

// isSingleWindowHost for the host of `address`; false for anything but an http or https
// address with a host.
bool isSingleWindowAddress(vb::StringView address);

}  // namespace qm
