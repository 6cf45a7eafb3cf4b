// MyHTMLBrowser::get_chrome浏览器基本设置: settings read from the browser's own settings pages.
#include <string>

#include "assistant/browser/cd.h"
#include "assistant/browser/driver_calls.h"
#include "assistant/browser/my_html_browser.h"

namespace qm {

namespace {

using vb::Variant;

// The page, the script that walks its shadow roots to the element, and what is read of it.
struct SettingRead {
    // The address the driver is sent to before the script runs; modes 4 and 5 share one.
    const char16_t* page;
    const char16_t* script;
    const char16_t* member;     // "Value", "Attribute" or "Text"
    const char16_t* attribute;  // for "Attribute"
};

// Prefix common to every script: it descends from settings-ui through #main to the basic page's
// shadow root, and each entry appends its own selectors.
constexpr char16_t kBasicPage[] =
    u"return document.querySelector('body > settings-ui').shadowRoot.querySelector('#main').shadowRoot"
    u".querySelector('settings-basic-page').shadowRoot";

const SettingRead* settingRead(int16_t mode) {
    // Built once on first call; the table below keeps c_str() pointers into these strings, which
    // stay valid because both live as statics.
    static const std::u16string search = std::u16string(kBasicPage) +
        u".querySelector('#basicPage > settings-section:nth-child(12) > settings-search-page').shadowRoot"
        u".querySelector('#pages > div > div > select')";
    static const std::u16string popups = std::u16string(kBasicPage) +
        u".querySelector('#basicPage > settings-section.expanded > settings-privacy-page').shadowRoot"
        u".querySelector('#pages > settings-subpage.iron-selected > category-default-setting').shadowRoot"
        u".querySelector('#toggle').shadowRoot.querySelector('#control')";
    static const std::u16string pdf = std::u16string(kBasicPage) +
        u".querySelector('#basicPage > settings-section.expanded > settings-privacy-page').shadowRoot"
        u".querySelector('#pages > settings-subpage > settings-pdf-documents').shadowRoot"
        u".querySelector('#toggle').shadowRoot.querySelector('#control')";
    static const std::u16string ask = std::u16string(kBasicPage) +
        u".querySelector('#advancedPage > settings-section:nth-child(3) > settings-downloads-page').shadowRoot"
        u".querySelector('settings-toggle-button').shadowRoot.querySelector('#control')";
    static const std::u16string folder = std::u16string(kBasicPage) +
        u".querySelector('#advancedPage > settings-section:nth-child(3) > settings-downloads-page').shadowRoot"
        u".querySelector('#defaultDownloadPath')";
    static const SettingRead reads[] = {
        {u"chrome://settings/search", search.c_str(), u"Value", u""},
        {u"chrome://settings/content/popups", popups.c_str(), u"Attribute", u"aria-pressed"},
        {u"chrome://settings/content/pdfDocuments", pdf.c_str(), u"Attribute", u"aria-pressed"},
        {u"chrome://settings/downloads", ask.c_str(), u"Attribute", u"aria-pressed"},
        {u"chrome://settings/downloads", folder.c_str(), u"Text", u""},
    };
    // Mode n picks row n-1, so mode 1 is the search-engine select and mode 5 the download-folder
    // text; 0, 6 or any other value gives nullptr.
    return mode >= 1 && mode <= 5 ? &reads[mode - 1] : nullptr;
}

}  // namespace

Variant MyHTMLBrowser::get_chrome浏览器基本设置(int16_t mode) {
    const SettingRead* read = settingRead(mode);
    if (!read) return Variant();
    // Navigation and a one-second wait come before the script, so even a read that ends Empty
    // leaves the driver on the page.
    tryDriverCall(cd(), u"Get", {Variant(read->page)});
    tryDriverCall(cd(), u"Wait", {Variant(1000)});
    // A page built otherwise throws in the script: the driver's failure leaves Empty.
    const Variant element = tryDriverCall(cd(), u"ExecuteScript", {Variant(read->script)});
    // An Empty or non-object result ends the read with Empty rather than calling a member on it.
    if (!holdsObject(element)) return Variant();
    // Only the Attribute reads pass an argument, the attribute name such as aria-pressed; Value
    // and Text are called with none.
    if (vb::StringView(read->member) == u"Attribute")
        return tryDriverCall(element, read->member, {Variant(read->attribute)});
    return tryDriverCall(element, read->member);
}

}  // namespace qm
