// TEMPORARY (branch only): the shared engines until reg11-reg13 land.
#pragma once
#include "lib/condition/regexp.h"
namespace qm {
// Built once on the first call; every caller gets the same object, so a pattern one caller sets is
// what the next one finds.
inline RegExp& sharedEngine11() { static RegExpRef r = [] { auto e = RegExp::create(); e->setGlobal(true); e->setIgnoreCase(true); return e; }(); return *r; }
// Ignore-case only, not global, unlike the engine above.
inline RegExp& sharedEngine12() { static RegExpRef r = [] { auto e = RegExp::create(); e->setIgnoreCase(true); return e; }(); return *r; }
inline RegExp& sharedEngine13() { static RegExpRef r = [] { auto e = RegExp::create(); e->setIgnoreCase(true); return e; }(); return *r; }
}
