// The pieces of JavaScript from which the browser code talks to the single-window pages,
// and the small routines that run them in the right place. Scripts reach their target
// through `top.` and keep what they found in the page variables `frame` and `ele`, so they
// work whatever frame the driver stands in. Values (selectors, texts, attribute names) are
// inserted escaped for their place; texts that are code by design are the caller's.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// The first visible iframe of the top document: the single-window pages show their forms in
// one, beside hidden ones.
inline constexpr char16_t kVisibleFrameSelector[] = u"iframe:not([style*=\"display: none;\"])";

// The opening of a script. `kind` 1 sets `frame` to the visible iframe (its window with
// jQuery, `dialect` 1; its document otherwise), 2 to the top (window or document), 3 does
// what 1 does and sets `ele` to the selector's elements in that frame, 4 sets `ele` to the
// selector's elements in the top document. DOM selects with querySelector (`dialect` 2) or
// querySelectorAll (3). The selector "document.activeElement" addresses the focused
// element. Any other kind gives the empty text.
vb::String BuildLocatorScript(int16_t kind, vb::StringView selector, int16_t dialect);

// A whole script from a template by `action`: 1 count, 2 read the value or text, 3 set it to
// `value`, 4 read the attribute `attr`, 5 set it to `value`, 8 click, 9 the value-reading
// snippet (leaves in `str` the checked state of a radio button or check box, the value of an
// input, the text of anything else, of the jQuery object `ele`), 11 the transit tab opener
// (defines openDetailTab over the page's openTab and swProxyBasePath). `context` 1 works in
// the visible iframe, 2 in the top document; `dialect` 1 jQuery, else DOM. With a section
// above 0, a selector holding a Chinese label becomes the label's element id from the
// section's field dictionary (`scope` passed through), also in the caller's variable; a
// label the dictionary lacks gives the empty selector.
vb::String BuildElementScript(vb::String& selector, vb::StringView value, vb::StringView attr, int16_t action,
                              int16_t context, int16_t section, int16_t scope, int16_t dialect);

// Moves the driver into the visible iframe (`context` 1, when it stands at the top) or to
// the parent frame (any other context, when it does not), then returns the driver's element
// objects for the selector: the first (`single` 1) or all as a list, through jQuery
// (`dialect` 1) or the DOM. An empty selector only moves the driver: Empty. Empty when the
// driver fails.
vb::Variant QueryElementsByScript(vb::StringView selector, int16_t context, int16_t single, int16_t dialect);

// MyHTML.ExecuteScript's mode 1, 2, 3 through the shared driver, the result handed back as
// it came (an object for 1, a value for 2, nothing for 3); Empty when the driver fails.
vb::Variant ExecuteScriptAnyFrame(vb::StringView code, const vb::Variant& argS, int16_t mode, int16_t context);

// The page routines' first step: when the shared driver is Nothing, attach it to the user's
// Chrome (ActivateBrowserTab with window mode 1).
void attachDriverWhenNothing();

namespace script {
// Runs a script through the shared driver `cd`; nothing when the driver is Nothing or the
// call fails (the page code passes such failures over).
std::optional<vb::Variant> run(vb::StringView script, const vb::Variant& args = vb::Variant::missing());
// The same for a count: the result as a 16-bit number, or nothing.
std::optional<int16_t> count(vb::StringView script);
}  // namespace script

}  // namespace qm
