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
    // The root of the maker's release folders, from which the FTP upload bundle takes its
    // files; a deployment names it, and without it those bundles have no local folder.
    {kReleaseRootFolder, u""},
};

}  // namespace

std::span<const SettingRow> builtInRows() { return kRows; }

}  // namespace qm::settings
