// RegExpByMode: one search, replacement or test on the shared engine reg13, chosen by a
// mode, and (mode 7) the installed browser's version read from its own files.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// Sets reg13's pattern and Global (off for modes 1, 3, 5, 7 and 61, on for the rest; its
// IgnoreCase stays as the last user left it), then answers:
//   1 the first match's text; 2 every match's text (a String() from 0);
//   3 the first group of the first match; 4 the first group of every match (a String()
//     from 0, "" for a match where the group took no part);
//   5 whether the text matches; 6 the text with every match replaced by `replacement`;
//   61 with the first match replaced;
//   7 the installed browser's full version ("139.0.7258.66"; "" when its files tell none):
//     Chrome for Testing's by its version-named manifest, the standard Chrome's by the
//     version folder its chrome.VisualElementsManifest.xml names; pattern and text unused;
//   every other mode Empty.
// Nothing found in modes 1 to 4, or a pattern the engine rejects (or that runs away), gives
// Empty. Never raises.
vb::Variant RegExpByMode(vb::StringView pattern, vb::StringView text, int32_t mode,
                         vb::StringView replacement = u"");

// Whether `text` is a full browser version: four numbers separated by dots.
bool isFullBrowserVersion(vb::StringView text);

}  // namespace qm
