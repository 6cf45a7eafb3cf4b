// The doors to the element operation engine (MyHTMLBrowser::jQ_a等元素操作): the same
// arguments in two other orders, two of them able to scope the selector to a page section's
// form, and the field dictionary's door for section codes. Each passes its arguments on by
// reference (the engine's writes to `selector`, `index`, `text` and `No4` reach the caller),
// never ends the wait on the window's closing, and returns the engine's result.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// The field dictionary of a section code: codes below 60 are the dictionary's sections,
// 61 to 68 its express set 11 to 18. Direction 1 caption to id, 2 id to caption, 3 both,
// 4 ids only; hash 1 ids with "#"; scope 1 ids restricted to the section's form.
vb::Variant SectionIdLookup(int16_t code, int16_t direction, int16_t kind, vb::StringView format, int16_t hash,
                            int16_t scope);

// With a section above 0 the selector becomes "#" + the section's form id + " " + selector,
// also in the caller's variable. A failing lookup is passed over.
vb::Variant ElementOpBySection(vb::String& selector, vb::StringView contains, int16_t& index, int16_t No, int16_t No2,
                               vb::StringView co, vb::StringView co2, vb::StringView attr, vb::String& text,
                               float second, int16_t ts, int16_t section, vb::StringView password, int16_t& No4);
// The same in another order; a failing lookup reaches the caller.
vb::Variant ElementOpBySection2(vb::String& selector, vb::StringView contains, int16_t& index, vb::StringView co,
                                vb::StringView co2, vb::StringView attr, vb::String& text, float second, int16_t No,
                                int16_t No2, int16_t ts, int16_t section, vb::StringView password, int16_t& No4);
// Without section scoping; the two are the same.
vb::Variant ElementOpArgs(vb::String& selector, vb::StringView contains, int16_t& index, vb::StringView co,
                          vb::StringView co2, vb::StringView attr, vb::String& text, float second, int16_t No,
                          int16_t No2, int16_t ts, vb::StringView password, int16_t& No4);
vb::Variant ElementOpArgs2(vb::String& selector, vb::StringView contains, int16_t& index, vb::StringView co,
                           vb::StringView co2, vb::StringView attr, vb::String& text, float second, int16_t No,
                           int16_t No2, int16_t ts, vb::StringView password, int16_t& No4);

// MyHTML.jQ直接val处理框架内元素 with the same arguments.
vb::Variant JqValInFrame(vb::String& selector, vb::StringView text, vb::StringView attr, float second, vb::Variant& ocd,
                         int16_t No1);

// How many elements match "#pic" in the top document (the engine's count, jQuery, 0.3 s):
// the picture the portal shows in place of a page when the login has lapsed.
int32_t loginPictureCount();

// The card PIN setting, which the engine's callers pass as its `password`.
vb::String cardPin();

}  // namespace qm
