// The browser part of MyHTML: the probes the browser code asks before it acts. One
// process-wide instance, myHTMLBrowser(); MyHTML is assembled from its parts.
#pragma once

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyHTMLBrowser {
public:
    MyHTMLBrowser() = default;
    MyHTMLBrowser(const MyHTMLBrowser&) = delete;
    MyHTMLBrowser& operator=(const MyHTMLBrowser&) = delete;

    // Whether `Url` is a web address: http or https, dotted host names of letters, digits,
    // "_" and "-", an optional path of those and "-./?%&=", and more than 11 characters.
    // Empty for the empty text, otherwise a Boolean. Case is ignored, whatever the shared
    // engine's last user left set.
    vb::Variant is_url(vb::StringView Url);
};

MyHTMLBrowser& myHTMLBrowser();

}  // namespace qm
