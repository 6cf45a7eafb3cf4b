// The table of settings. Each caller that needs a value from outside adds its row here;
// there is no other store.
#include "lib/settings/setting_table.h"

namespace qm::settings {

namespace {

constexpr SettingRow kRows[] = {
    // The object-storage service's region endpoint; the bucket's host is the bucket's name,
    // ".", and this.
    {kStorageEndpointHost, u"obs.example.com"},
    // The maker's web server: its file list, its "/file/" downloads and its refresh page.
    {kMakerWebHost, u"files.example.com"},
    // The word the refresh page's address carries; part of an address, so not secret.
    {kMakerRefreshKey, u"qm"},
    // The help pages the environment check opens with its remedy: registering the library,
    // downloading its files, switching off the WPS sandbox (share links on the public file
    // host), and the list of help articles on the maker's web server.
    {kRegisterHelpLink, u"https://share.example.com/register-library"},
    {kLibraryDownloadLink, u"https://share.example.com/library-files"},
    {kWpsSandboxHelpLink, u"https://share.example.com/wps-sandbox"},
    {kHelpArticlesPage, u"https://files.example.com/help/articles"},
    // The maker's website (empty: "https://" and MakerWebHost) and the vendor's WPS page,
    // opened from the assistant's list of common locations.
    {kMakerSiteAddress, u""},
    {kWpsDownloadPage, u"https://office.example.com/mobile"},
    // Each download item's share link on the public file-sharing host.
    {kShareLinkRuntimePackage, u"https://share.example.com/runtime-package"},
    {kShareLinkSeleniumBasic, u"https://share.example.com/selenium-basic"},
    {kShareLinkChromeNew, u"https://share.example.com/chrome-new"},
    {kShareLinkChrome88, u"https://share.example.com/chrome-88"},
    {kShareLinkWpsPackage, u"https://share.example.com/wps-package"},
    {kShareLinkWpsMacroPlugin, u"https://share.example.com/wps-macro-plugin"},
    {kShareLinkLibraryFiles, u"https://share.example.com/library-files"},
    {kShareLinkMysqlConnector, u"https://share.example.com/mysql-connector"},
    {kShareLinkAldemor, u"https://share.example.com/aldemor"},
    {kShareLinkMiravel, u"https://share.example.com/miravel"},
    {kShareLinkPenhalo, u"https://share.example.com/penhalo"},
    {kShareLinkOmbrisa, u"https://share.example.com/ombrisa"},
    {kShareLinkTembrow, u"https://share.example.com/tembrow"},
    {kShareLinkVintessa, u"https://share.example.com/vintessa"},
    {kShareLinkTolvane, u"https://share.example.com/tolvane"},
};

}  // namespace

std::span<const SettingRow> builtInRows() { return kRows; }

}  // namespace qm::settings
