// How values travel between the caller's Variants and WebDriver's JSON.
//
// From the browser: null (and a script's undefined) Empty; booleans Boolean; integral numbers
// in Long's range Long, other numbers Double (a long number the JSON reader kept as text
// becomes a number again); arrays a List; an element reference a WebElement; any other
// object a Dictionary with its members in order.
// To the browser the same way back; a VB array or a List becomes a JSON array, a WebElement
// its reference.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/variant.h"

namespace qm::webdriver {

// The member name W3C WebDriver gives an element reference.
inline constexpr std::u16string_view kElementKey = u"element-6066-11e4-a52e-4f735466cecf";

// Makes the caller's object for an element reference id.
using ElementMaker = std::function<vb::Variant(const vb::String& id)>;
// Gives the reference id of a value that is an element of this driver, or nullopt.
using ElementId = std::function<std::optional<vb::String>(const vb::Variant& value)>;

// A tree the JSON reader made, as the caller sees it.
vb::Variant fromWire(const vb::Variant& tree, const ElementMaker& makeElement);
// A value of the caller as a tree for the JSON writer.
vb::Variant toWire(const vb::Variant& value, const ElementId& elementId);
// A script's arguments: Missing none, an array one per element, anything else one.
vb::Variant scriptArguments(const vb::Variant& args, const ElementId& elementId);

// JSON text (UTF-8) of a tree, and a tree of JSON text; Nothing when the text is no JSON
// object or array.
std::string writeJson(const vb::Variant& tree);
vb::Variant readJson(std::string_view utf8);

}  // namespace qm::webdriver
