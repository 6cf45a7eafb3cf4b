/*
 * Builds the addresses of the single-window customs sites for MyTable. A table indexed by region
 * number gives each region's scheme, port and path, and the hosts come from settings. regionBase
 * joins these parts for regions 0 to 34. get_通关常用网址 fills a 45-slot string array with download,
 * login and module addresses, most built on a region's base and some on fixed configured hosts.
 * With the two-step flag it rewrites some print paths. get_通关常用网址_核注清单下载 builds one inventory
 * print address on the national base. An address built through address() is "" whenever its host
 * setting is empty.
 */
#include "assistant/browser/my_table.h"

#include "lib/files/kj_text.h"
#include "lib/settings/settings.h"
#include "runtime/array.h"
#include "runtime/text.h"

namespace qm {

namespace {

// One region's fixed address parts; the host is read from settings at call time.
struct RegionBase {
    const char16_t* scheme;  // nullptr: the region has no address
    const char16_t* port;    // "" for the scheme's own
    const char16_t* path;
};

// By region number, 0 the national desk.
constexpr RegionBase kRegions[] = {
    {u"https", u"", u"/"},                             // 0 national standard edition
    {u"https", u"", u"/"},                             // 1 安徽省
    {u"https", u"", u"/bjswstander/swProxy/"},         // 2 北京市
    {u"http", u"8180", u"/cqsw/swProxy/"},             // 3 重庆市
    {u"https", u"8096", u"/GB/swProxy/"},              // 4 福建省
    {u"https", u"", u"/"},                             // 5 甘肃省
    {u"https", u"", u"/index/swProxy/"},               // 6 广东省
    {u"https", u"", u"/gxsw/swProxy/"},                // 7 广西
    {u"https", u"", u"/"},                             // 8 贵州省
    {u"https", u"", u"/"},                             // 9 海南省
    {u"https", u"", u"/"},                             // 10 河北省
    {u"https", u"", u"/hnsw/swProxy/"},                // 11 河南省
    {nullptr, u"", u""},                               // 12 黑龙江省
    {u"http", u"", u"/hbsw/swProxy/"},                 // 13 湖北省
    {u"http", u"", u"/swdesk/swProxy/"},               // 14 湖南省
    {u"http", u"8180", u"/jlsw/swProxy/"},             // 15 吉林省
    {u"http", u"", u"/hw/swProxy/"},                   // 16 江苏省
    {u"https", u"", u"/"},                             // 17 江西省
    {u"http", u"", u"/swx/swProxy/"},                  // 18 辽宁省
    {u"https", u"", u"/"},                             // 19 内蒙古
    {u"https", u"", u"/"},                             // 20 宁夏
    {nullptr, u"", u""},                               // 21 青海省
    {u"https", u"", u"/sdvplatformserver/swProxy/"},   // 22 山东省
    {u"https", u"", u"/"},                             // 23 山西省
    {u"https", u"", u"/sxsw/swProxy/"},                // 24 陕西省
    {u"http", u"", u"/winxportal/swProxy/"},           // 25 上海市
    {u"http", u"8180", u"/scsw/swProxy/"},             // 26 四川省
    {u"https", u"", u"/swProxy/"},                     // 27 天津市
    {u"https", u"", u"/"},                             // 28 西藏
    {u"https", u"", u"/"},                             // 29 新疆
    {u"http", u"", u"/singlewindow/swProxy/"},         // 30 云南省
    {u"http", u"", u"/cgd/swProxy/"},                  // 31 浙江省
    {u"https", u"", u"/dyck/swProxy/"},                // 32 深圳
    {u"https", u"", u"/"},                             // 33 宁波
    {u"http", u"8088", u"/sw-local-server/swProxy/"},  // 34 厦门
};

vb::String address(vb::StringView scheme, vb::StringView host, vb::StringView port, vb::StringView path) {
    if (host.empty()) return {};
    vb::String out = vb::String(scheme) + u"://" + vb::String(host);
    if (!port.empty()) out += u":" + vb::String(port);
    return out + vb::String(path);
}

// Accepts only 0 to 34, the table's 35 entries. Entries without a scheme (12 and 21) give "".
// Region 0 reads the national desk host; every other region reads its own host setting.
vb::String regionBase(int32_t region) {
    if (region < 0 || region > 34 || !kRegions[region].scheme) return {};
    const RegionBase& r = kRegions[region];
    const vb::String host = settings::setting(region == 0 ? settings::kSwDeskHost : settings::regionHostSetting(region));
    return address(r.scheme, host, r.port, r.path);
}

}  // namespace

// An unknown region or an unset host answers a Variant holding "", not Empty.
vb::Variant MyTable::get_地方版网址前段(int16_t No) { return vb::Variant(regionBase(No)); }

vb::Variant MyTable::get_通关常用网址(int16_t 两步申报下载, int16_t code, int16_t No) {
    // Code 0 prints the list of slot numbers through kj::dp and answers Empty.
    if (code == 0) {
        kj::dp(vb::Variant(u"下载网址前半段：报关单1备案清单2放行通知书3检验检疫通知书4审结通知书5查验通知书6随附单据7准予进卡8出口转关单9\n"
                           u"登录单一各模块：货物申报12货物申报重庆13税费支付14转关单15特殊监管区域16加贸手册17加贸账册18保税物流19\n"
                           u"其他：单一主页22跳转“更多”23"));
        return vb::Variant();
    }
    using settings::setting;
    // Every base with a host ends in "/", so the paths appended below start without one.
    const vb::String base = regionBase(No);
    const vb::String nationalDesk = setting(settings::kSwDeskHost);
    const vb::String home = setting(settings::kSwHomeHost);
    const vb::String desk = base + u"deskserver/sw/deskIndex?menu_id=";
    const vb::String print = base + u"decserver/sw/dec/printCluster/";
    // Slots 0 to 44. Those never assigned below (0, 24 and 29 to 40) stay "".
    std::vector<vb::String> t(45);
    t[1] = print + u"entries/ftl/1/0/0/";
    t[2] = print + u"entries/ftl/1/1/0/";
    t[3] = print + u"ftlNotice/ftl/";
    t[4] = print + u"entries/ciq/0/";
    t[5] = print + u"ftlNotice/ftl/";
    t[6] = print + u"ftlNotice/ftl/";
    t[7] = base + u"decserver/sw/doc/cus/download/";
    t[8] = print + u"ftlNotice/ftl/";
    t[9] = base + u"trnserver/sw/trn/print/ftl/1/E/";
    t[10] = base + u"decserver/sw/dec/acdPrint/agrInfoPrintView/";
    const vb::String loginHost = setting(settings::kSwLoginHost);
    // Slot 11 is filled only when a login host is set. The service parameter pointing at home's
    // login page is added only when the home host is set too.
    if (!loginHost.empty())
        t[11] = address(u"https", loginHost, u"", u"/cas/login?service=") +
                (home.empty() ? vb::String() : u"https%3A%2F%2F" + home + u"%2Fsw%2Flogin.swdo");
    t[12] = desk + u"dec001";
    const vb::String region3 = setting(settings::regionHostSetting(3));
    // Slot 13 is always built on region 3's host, whatever No is, and the session id setting is
    // inserted into its path.
    t[13] = address(u"http", region3, u"8180",
                    u"/cqsw/swProxy/deskserver/sw/deskIndex;jsessionid=" + setting(settings::kSwDeskSessionId) +
                        u"?menu_id=dec001");
    t[14] = desk + u"spl";
    t[15] = desk + u"trn";
    t[16] = desk + u"sas";
    t[17] = desk + u"npts";
    t[18] = desk + u"nems";
    // Slots 42 to 44 always use the national desk host, not the region given by No.
    t[19] = desk + u"bws";
    t[20] = desk + u"redweb";
    t[21] = desk + u"jcf002";
    t[22] = address(u"https", home, u"", u"/#/");
    t[23] = address(u"https", setting(settings::kDocServiceHost), u"", u"/docs/" + setting(settings::kSwHelpDocShareId));
    t[25] = address(u"https", setting(settings::kSwPortPortalHost), u"", u"/rtxwebserver/sw/rtx/decDetail/preview/");
    t[26] = desk + u"swcebimp";
    t[27] = desk + u"swcebexp";
    t[28] = address(u"http", setting(settings::kCustomsQueryHost), u"", u"/MNFTQ/MQuery.aspx");
    t[41] = desk + u"nexp";
    t[42] = address(u"https", nationalDesk, u"", u"/decserver/sw/dec/printCluster/entries/ftlGoodsList/3/0/0/");
    t[43] = address(u"https", nationalDesk, u"", u"/decserver/sw/dec/printCluster/entries/2/01/0/");
    t[44] = address(u"https", nationalDesk, u"", u"/decserver/sw/dec/printCluster/entries/ciqAdditionPages/6/0/0/");
    // For example, slot 1 ".../entries/ftl/1/0/0/" becomes ".../entries/twoStepFtlPrint/0/". Slot
    // 8 shares slot 3's path but is not rewritten.
    if (两步申报下载 != 0) {
        t[1] = vb::Replace(t[1], u"/ftl/1/0/0/", u"/twoStepFtlPrint/0/");
        t[2] = vb::Replace(t[2], u"/ftl/1/1/0/", u"/twoStepFtlPrint/1/");
        for (int i : {3, 5, 6}) t[i] = vb::Replace(t[i], u"/ftl/", u"/twoStepNoticePrint/");
    }
    return vb::Variant(vb::Array::strings(std::move(t)));
}

vb::Variant MyTable::get_通关常用网址_核注清单下载(vb::StringView number, vb::StringView ModuleName,
                                                  int16_t code, int16_t direction) {
    if (number.empty()) return vb::Variant();
    vb::String module;
    // A module name takes precedence over code. The first listed keyword contained in the name
    // wins, and a name matching none leaves module empty.
    if (!ModuleName.empty()) {
        static const std::pair<const char16_t*, const char16_t*> kNames[] = {
            {u"特殊监管区域", u"Sas"}, {u"加工贸易手册", u"Npts"}, {u"加工贸易账册", u"Nems"}, {u"保税物流管理", u"Bws"}};
        for (const auto& [name, value] : kNames)
            if (ModuleName.find(name) != vb::StringView::npos) {
                module = value;
                break;
            }
    } else if (code >= 1 && code <= 4) {
        static const char16_t* const kCodes[] = {u"Sas", u"Npts", u"Nems", u"Bws"};
        module = kCodes[code - 1];
    }
    const vb::String way = direction == 1 ? u"import" : direction == 2 ? u"export" : u"";
    // An empty module or direction is reported through kj::dp, and the address is still returned
    // with that segment empty.
    if (module.empty()) kj::dp(vb::Variant(u" 拼接有误，模块信息为空！"));
    if (way.empty()) kj::dp(vb::Variant(u" 拼接有误，进出口信息为空！"));
    // For example, number "N1", code 1 and direction 2 give the region-0 base +
    // "invtwebserver/sw/ems/invt/biz/Sas/export/print/N1/not-chose/0/0".
    return vb::Variant(regionBase(0) + u"invtwebserver/sw/ems/invt/biz/" + module + u"/" + way + u"/print/" +
                       vb::String(number) + u"/not-chose/0/0");
}

MyTable& myTable() {
    // Constructed on the first call and shared by every caller after that.
    static MyTable instance;
    return instance;
}

}  // namespace qm
