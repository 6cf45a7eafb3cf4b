// The settings of both programs: the hosts, accounts, passwords and PINs that outside
// services need. One table of names, each with a built-in value and a secret flag; a
// deployment overrides values in the UTF-8 file that QMHELPER_SETTINGS names:
//   - a byte-order mark is skipped; lines end in LF or CRLF;
//   - `name=value`, split at the first "="; blanks around the name and the value dropped;
//     names compared ignoring case; unknown names, empty lines, lines starting with "#",
//     lines without "=", lines that are not UTF-8, lines holding control characters and
//     lines longer than kMaxSettingsLine bytes are skipped; a later line wins;
//   - secrets: on Windows only in the sealed form "protected:" + Base64 of the user's
//     sealed UTF-8 bytes (platform/secrets.h); on Linux only from a file that its owner
//     alone may read. A secret in any other form leaves the built-in value.
// The file is read once, on first use; after that the values are fixed and any thread may
// read them. Without the variable, or when the file cannot be read, the built-ins hold.
// A secret's value goes to the service that needs it and nowhere else: never to the
// logging route, a message, an error text or test output.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/string.h"

namespace qm::settings {

struct SettingRow {
    vb::StringView name;
    vb::StringView builtIn;
    bool secret = false;
};

// The names this component's callers read. Hosts are placeholders under example.com
// until a deployment names its own.
inline constexpr vb::StringView kStorageEndpointHost = u"StorageEndpointHost";
inline constexpr vb::StringView kMakerWebHost = u"MakerWebHost";
inline constexpr vb::StringView kMakerRefreshKey = u"MakerRefreshKey";
inline constexpr vb::StringView kRegisterHelpLink = u"RegisterHelpLink";
inline constexpr vb::StringView kLibraryDownloadLink = u"LibraryDownloadLink";
inline constexpr vb::StringView kWpsSandboxHelpLink = u"WpsSandboxHelpLink";
inline constexpr vb::StringView kHelpArticlesPage = u"HelpArticlesPage";
// The maker's release folder (the FTP upload bundle's local folders); no built-in value.
inline constexpr vb::StringView kReleaseRootFolder = u"ReleaseRootFolder";
// The single-window hosts: the national desk, home, login and port portal, the customs
// query site, the online document service, and each region's portal or desk (regions 1 to
// 34; none for 12 and 21); the desk's fixed session id and the help document's share id.
inline constexpr vb::StringView kSwDeskHost = u"SwDeskHost";
inline constexpr vb::StringView kSwHomeHost = u"SwHomeHost";
inline constexpr vb::StringView kSwLoginHost = u"SwLoginHost";
inline constexpr vb::StringView kSwPortPortalHost = u"SwPortPortalHost";
inline constexpr vb::StringView kCustomsQueryHost = u"CustomsQueryHost";
inline constexpr vb::StringView kDocServiceHost = u"DocServiceHost";
inline constexpr vb::StringView kSwDeskSessionId = u"SwDeskSessionId";
inline constexpr vb::StringView kSwHelpDocShareId = u"SwHelpDocShareId";
// The operator's IC-card PIN, which the card login and the page-anomaly recovery type into
// the single-window PIN field, and only on a page of a single-window host. Secret.
inline constexpr vb::StringView kCardPin = u"CardPin";
// "SwRegion<n>Host" for region n, 1 to 34 ("" for a number without a row).
vb::StringView regionHostSetting(int32_t region);
// The maker's website as the assistant's locations and help link it; empty (the built-in)
// means "https://" and the MakerWebHost. See makerSiteAddress().
inline constexpr vb::StringView kMakerSiteAddress = u"MakerSiteAddress";
// The office-suite vendor's download page for WPS.
inline constexpr vb::StringView kWpsDownloadPage = u"WpsDownloadPage";
// The share links of the download items on the public file-sharing host.
inline constexpr vb::StringView kShareLinkRuntimePackage = u"ShareLinkRuntimePackage";
inline constexpr vb::StringView kShareLinkSeleniumBasic = u"ShareLinkSeleniumBasic";
inline constexpr vb::StringView kShareLinkChromeNew = u"ShareLinkChromeNew";
inline constexpr vb::StringView kShareLinkChrome88 = u"ShareLinkChrome88";
inline constexpr vb::StringView kShareLinkWpsPackage = u"ShareLinkWpsPackage";
inline constexpr vb::StringView kShareLinkWpsMacroPlugin = u"ShareLinkWpsMacroPlugin";
inline constexpr vb::StringView kShareLinkLibraryFiles = u"ShareLinkLibraryFiles";
inline constexpr vb::StringView kShareLinkMysqlConnector = u"ShareLinkMysqlConnector";
inline constexpr vb::StringView kShareLinkAldemor = u"ShareLinkAldemor";
inline constexpr vb::StringView kShareLinkMiravel = u"ShareLinkMiravel";
inline constexpr vb::StringView kShareLinkPenhalo = u"ShareLinkPenhalo";
inline constexpr vb::StringView kShareLinkOmbrisa = u"ShareLinkOmbrisa";
inline constexpr vb::StringView kShareLinkTembrow = u"ShareLinkTembrow";
inline constexpr vb::StringView kShareLinkVintessa = u"ShareLinkVintessa";
inline constexpr vb::StringView kShareLinkTolvane = u"ShareLinkTolvane";
// The COM library's web-service accounts: rows 1 to 4 of the Baidu credentials (AppID, API
// key, secret key; row 2 is the translation account, AppID and key), and the endpoints.
inline constexpr vb::StringView kBaiduAppId[4] = {u"BaiduAppId1", u"BaiduAppId2", u"BaiduAppId3", u"BaiduAppId4"};
inline constexpr vb::StringView kBaiduApiKey[4] = {u"BaiduApiKey1", u"BaiduApiKey2", u"BaiduApiKey3",
                                                   u"BaiduApiKey4"};
inline constexpr vb::StringView kBaiduSecretKey[4] = {u"BaiduSecretKey1", u"BaiduSecretKey2", u"BaiduSecretKey3",
                                                      u"BaiduSecretKey4"};
// The COM library's FTP defaults for an empty server, user name or password.
inline constexpr vb::StringView kLibraryFtpServer = u"LibraryFtpServer";
inline constexpr vb::StringView kLibraryFtpUser = u"LibraryFtpUser";
inline constexpr vb::StringView kLibraryFtpPassword = u"LibraryFtpPassword";
// The COM library's MySQL server, database and account for macros that name none.
inline constexpr vb::StringView kLibraryDbHost = u"LibraryDbHost";
inline constexpr vb::StringView kLibraryDbDatabase = u"LibraryDbDatabase";
inline constexpr vb::StringView kLibraryDbUser = u"LibraryDbUser";
inline constexpr vb::StringView kLibraryDbPassword = u"LibraryDbPassword";
inline constexpr vb::StringView kBaiduTokenEndpoint = u"BaiduTokenEndpoint";
inline constexpr vb::StringView kBaiduTranslateEndpoint = u"BaiduTranslateEndpoint";

inline constexpr vb::StringView kSettingsVariable = u"QMHELPER_SETTINGS";
inline constexpr vb::StringView kProtectedPrefix = u"protected:";
// Bounds of what the reader takes: a longer line is skipped, a larger file not read.
inline constexpr size_t kMaxSettingsLine = 65536;
inline constexpr size_t kMaxSettingsFile = 4 * 1024 * 1024;

// The table (with any rows a test added).
std::vector<SettingRow> settingRows();

// The value of the setting `name` (case ignored). Raises 5 for a name the table lacks,
// without repeating any value in the error.
vb::String setting(vb::StringView name);

// The maker's website without a final "/": MakerSiteAddress, or "https://" and MakerWebHost
// when that setting is empty.
vb::String makerSiteAddress();

// The values a settings file's bytes give for the rows of `table`, by row, nullopt where
// the built-in holds. `ownerOnly`: the file may supply secrets in clear (Linux).
std::vector<std::optional<vb::String>> readSettingsText(std::string_view bytes,
                                                        std::span<const SettingRow> table, bool ownerOnly);

// ---- For tests ----------------------------------------------------------------------------
//
// Forgets what was read and every override: the next use reads QMHELPER_SETTINGS again.
void resetSettingsForTests();
// Sets a value for the rest of the process (or until the reset), over the file and the
// built-in.
void overrideSettingForTests(vb::StringView name, vb::StringView value);
// Rows added after the table's own (a secret to test with before any caller needs one);
// replaces earlier added rows. The views must stay valid while added.
void addRowsForTests(std::span<const SettingRow> rows);

}  // namespace qm::settings
