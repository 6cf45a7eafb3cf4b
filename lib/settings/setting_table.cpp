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
    // The library's Baidu accounts as a fresh installation holds them: the AI platform's
    // (text recognition, all text services, face recognition) and the translation one.
    // The keys are secrets; the AppIDs travel in requests' addresses and bodies anyway.
    {kBaiduAppId[0], u"41729384"},
    {kBaiduApiKey[0], u"Xb7RkQe2LwTz5NvHj8UcYp3D", true},
    {kBaiduSecretKey[0], u"Ht3mQz8VxLr5NwKb2PdYs7GcJf4Tn9Ea", true},
    {kBaiduAppId[1], u"31847529016384750"},
    {kBaiduApiKey[1], u"Pq8wXe3RtYb6NmKs1VhL", true},
    {kBaiduSecretKey[1], u"", true},
    {kBaiduAppId[2], u"57190426"},
    {kBaiduApiKey[2], u"Tn5GvKp9WxRc2LmZq7BdHs4J", true},
    {kBaiduSecretKey[2], u"Wd6QhNs2KzPv8YtRm3XcLb5JfG9nTe1A", true},
    {kBaiduAppId[3], u"62815039"},
    {kBaiduApiKey[3], u"Mr3JwQx8NcVt6PkZb2HsLd9F", true},
    {kBaiduSecretKey[3], u"Xq4TnLw7HbRz2JmVs9PcKd6YgF3eWt8A", true},
    // The COM library's FTP server and account for macros that name none: the deployment's;
    // none until it names them (an empty server fails at once, asking no name service).
    {kLibraryFtpServer, u""},
    {kLibraryFtpUser, u""},
    {kLibraryFtpPassword, u"", true},
    // The AI platform's OAuth token endpoint and the translation endpoint.
    {kBaiduTokenEndpoint, u"https://aip.example.com/oauth/2.0/token"},
    {kBaiduTranslateEndpoint, u"https://fanyi-api.example.com/api/trans/vip/translate"},
};

}  // namespace

std::span<const SettingRow> builtInRows() { return kRows; }

}  // namespace qm::settings
