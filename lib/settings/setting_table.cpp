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
    // The single-window pages the browser code opens: the national desk, home, central login
    // and port portal, the customs query site, the online document service; the desk's fixed
    // session id and the share id of the help document.
    {kSwDeskHost, u"swdesk.example.com"},
    {kSwHomeHost, u"swhome.example.com"},
    {kSwLoginHost, u"swlogin.example.com"},
    {kSwPortPortalHost, u"swport.example.com"},
    {kCustomsQueryHost, u"query.example.com"},
    {kDocServiceHost, u"docs.example.com"},
    {kSwDeskSessionId, u"D07B1E5C93A8F26E4D1B7C05E9A3F681"},
    {kSwHelpDocShareId, u"Tw4NqXe8RbLs2VdY"},
    // The IC-card PIN; a deployment sets the operator's own.
    {kCardPin, u"573914", true},
    // Each region's portal or desk host, by region number (none for 12 and 21).
    {u"SwRegion1Host", u"sw01.example.com"},
    {u"SwRegion2Host", u"sw02.example.com"},
    {u"SwRegion3Host", u"sw03.example.com"},
    {u"SwRegion4Host", u"sw04.example.com"},
    {u"SwRegion5Host", u"sw05.example.com"},
    {u"SwRegion6Host", u"sw06.example.com"},
    {u"SwRegion7Host", u"sw07.example.com"},
    {u"SwRegion8Host", u"sw08.example.com"},
    {u"SwRegion9Host", u"sw09.example.com"},
    {u"SwRegion10Host", u"sw10.example.com"},
    {u"SwRegion11Host", u"sw11.example.com"},
    {u"SwRegion13Host", u"sw13.example.com"},
    {u"SwRegion14Host", u"sw14.example.com"},
    {u"SwRegion15Host", u"sw15.example.com"},
    {u"SwRegion16Host", u"sw16.example.com"},
    {u"SwRegion17Host", u"sw17.example.com"},
    {u"SwRegion18Host", u"sw18.example.com"},
    {u"SwRegion19Host", u"sw19.example.com"},
    {u"SwRegion20Host", u"sw20.example.com"},
    {u"SwRegion22Host", u"sw22.example.com"},
    {u"SwRegion23Host", u"sw23.example.com"},
    {u"SwRegion24Host", u"sw24.example.com"},
    {u"SwRegion25Host", u"sw25.example.com"},
    {u"SwRegion26Host", u"sw26.example.com"},
    {u"SwRegion27Host", u"sw27.example.com"},
    {u"SwRegion28Host", u"sw28.example.com"},
    {u"SwRegion29Host", u"sw29.example.com"},
    {u"SwRegion30Host", u"sw30.example.com"},
    {u"SwRegion31Host", u"sw31.example.com"},
    {u"SwRegion32Host", u"sw32.example.com"},
    {u"SwRegion33Host", u"sw33.example.com"},
    {u"SwRegion34Host", u"sw34.example.com"},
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
    // The COM library's MySQL server and account for macros that name none: the deployment's.
    {kLibraryDbHost, u""},
    {kLibraryDbDatabase, u""},
    {kLibraryDbUser, u""},
    {kLibraryDbPassword, u"", true},
    // The AI platform's OAuth token endpoint and the translation endpoint.
    {kBaiduTokenEndpoint, u"https://aip.example.com/oauth/2.0/token"},
    {kBaiduTranslateEndpoint, u"https://fanyi-api.example.com/api/trans/vip/translate"},
};

}  // namespace

std::span<const SettingRow> builtInRows() { return kRows; }

vb::StringView regionHostSetting(int32_t region) {
    static constexpr vb::StringView kNames[] = {
        u"SwRegion1Host",
        u"SwRegion2Host",
        u"SwRegion3Host",
        u"SwRegion4Host",
        u"SwRegion5Host",
        u"SwRegion6Host",
        u"SwRegion7Host",
        u"SwRegion8Host",
        u"SwRegion9Host",
        u"SwRegion10Host",
        u"SwRegion11Host",
        u"",
        u"SwRegion13Host",
        u"SwRegion14Host",
        u"SwRegion15Host",
        u"SwRegion16Host",
        u"SwRegion17Host",
        u"SwRegion18Host",
        u"SwRegion19Host",
        u"SwRegion20Host",
        u"",
        u"SwRegion22Host",
        u"SwRegion23Host",
        u"SwRegion24Host",
        u"SwRegion25Host",
        u"SwRegion26Host",
        u"SwRegion27Host",
        u"SwRegion28Host",
        u"SwRegion29Host",
        u"SwRegion30Host",
        u"SwRegion31Host",
        u"SwRegion32Host",
        u"SwRegion33Host",
        u"SwRegion34Host",
    };
    return region >= 1 && region <= 34 ? kNames[region - 1] : vb::StringView();
}

}  // namespace qm::settings
