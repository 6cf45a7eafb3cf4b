// The browser part of MyHTML: the probes the browser code asks before it acts. One
// process-wide instance, myHTMLBrowser(); MyHTML is assembled from its parts.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// The element engine's placeholders (jQ_a等元素操作): callers pass them where they want no
// contains list, no traversal `co` and no traversal `co2`.
inline constexpr char16_t kNoContains[] = u"arg1,arg2";
inline constexpr char16_t kNoCo[] = u"prevAll=选择器代码";
inline constexpr char16_t kNoCo2[] = u"find=选择器代码";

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

    // ---- The browser's version (chrome_versions.cpp) ----

    // The installed browser's version as an array 1 to 4: 1 the full version ("139.0.7258.66",
    // "" when unknown), 2 the major version (the text before the first "."; the number 0 when
    // unknown), 3 whether that is at most 109, 4 whether it equals the driver's version
    // (get_chromedriver版本). Mode 2 reads the file version of the running chrome.exe; mode
    // 3 the installed browser's own files (RegExpByMode mode 7), else mode 2. Mode 1 reads the
    // user agent through `cd` (attached to the listening Chrome first when it holds Nothing);
    // an agent without a "Chrome/" version gives no version. Every other mode answers the
    // array as it starts. Never raises.
    vb::Variant get_chrome版本号_cd(int16_t mode = 1);

    // ---- The browser's settings pages (chrome_settings_reader.cpp) ----

    // One setting read through `cd` from the browser's own settings page: 1 the search
    // engine select's Value, 2 the pop-up toggle's "aria-pressed", 3 the PDF toggle's, 4 the
    // ask-where-to-save toggle's, 5 the download folder's text. Empty for other modes, without
    // a live session, and where the page is built otherwise (current Chromium: always).
    vb::Variant get_chrome浏览器基本设置(int16_t mode);

    // ---- The marker probe (marker_probe.cpp) ----

    // Whether the page holds the marker `arg`, "where:css": "i" looks in the page's first
    // visible iframe, "o" in the parent of the current frame, any other `where` in the
    // current frame, where the driver then stays; the selector is all that follows the
    // first ":". True for "" and the placeholder "i(o):#id"; false for a text without ":"
    // and when the driver fails.
    bool is_辅助元素(vb::StringView arg);

    // ---- Cookies (cookies.cpp) ----

    // Deletes, through `cd` and on the current page's domain, the cookies of a site code:
    // 1 the processing-trade pages' two, 10 the regulations pages' one, 15 both sets' first
    // cookies and then `cookie_name` when not empty; other codes none. `删除cookie1` other
    // than 1 only builds the list. A missing cookie, a failing driver and a `cd` holding
    // Nothing are passed over. Always Empty.
    vb::Variant set_cookies处理(vb::StringView cookie_name = u"", int16_t 删除cookie1 = 1, int16_t code = 1);
    // Mode 1: the code from the name of the spreadsheet host's active workbook (the first of
    // "Ombrisa综合" 1, "PERSONAL" 15, "法规查询" 10 it contains; no keyword, no deletion),
    // read only when the assistant already holds a host in xlApp, never starting one;
    // without a name, code 1. Mode 2: code 15. Other modes do nothing. Always Empty.
    vb::Variant set_cookie自动删除(int16_t mode = 1);

    // Chrome's DevTools target list (http://localhost:<port>/json/list, the port of
    // chromeDebugPort()) while a chrome.exe runs: mode 5 the text as received; otherwise the
    // targets read as JSON, one row each (1 to n), by member name ("" where a target lacks
    // one): 1 description, 2 devtoolsFrontendUrl, 3 id, 4 title, 5 type, 6 url,
    // 7 webSocketDebuggerUrl. Mode 2 the columns title, url, id; 3 the ids and 4 the
    // addresses as a list from 0; any other mode all seven. With `arg`, `No2` 1 keeps the
    // rows whose address contains it, 2 those whose title does (the matcher's MatchType 2).
    // Empty when no Chrome runs, the list cannot be read, or it holds no target.
    vb::Variant get_json_chrome内存状态信息(vb::StringView arg = u"", int32_t No = 1, int32_t No2 = 1);

    // ---- Scripts, the element engine, dialogs and waits ----

    // Runs `code` through the shared driver with the arguments `argS`: mode 1 after moving
    // the driver into the frame of context `No2` (1 the visible iframe, 2 the top), the
    // result an object; mode 2 with `frame` set first (the visible iframe's window or the
    // top window), the result a value; mode 3 as 2 without a result. Any other mode runs
    // nothing. Empty when the driver fails.
    vb::Variant ExecuteScript(vb::StringView code, const vb::Variant& argS, int16_t No, int16_t No2);

    // The element operation engine: builds from `selector` (with the contains list, the
    // traversals `co` and `co2` and `index`) a count script and an action script, polls the
    // count every 10 ms until elements match (for 12 and 13 until the count condition holds)
    // or `second` runs out, repairing page anomalies between polls, then acts: No 1 count,
    // 2 read (the value or text, or `attr`), 3 set `text`, 4 / 41 wait until the read
    // equals / differs from `text`, 8 click, 9 run the selector text as a script (written
    // back prefixed), 11 the elements as driver objects, 12 / 13 wait until the count is
    // above / below the number in `text`. `No2` 1 the visible iframe, 2 the top; `No4` 1
    // jQuery, 2 DOM (written back as 2 when the page has no jQuery). `index` -1 all, -2 all
    // with distinct reads, n the n-th (jQuery); -2 and actions 1 and 11 write back -1.
    // Action 3 writes back "" for the texts '""' and "''". The result: the count for codes
    // whose first digit is 1 (also after a time-out), the text read for 2, 4, 41, the
    // elements for 11, Empty otherwise. `password` is typed only into a PIN prompt of a
    // single-window host. `ts` -1 times the call and logs its scripts; `bl` also ends the
    // wait when the assistant's window has closed. Nothing is raised.
    vb::Variant jQ_a等元素操作(vb::String& selector, vb::StringView contains, int16_t& index, int16_t No, int16_t No2,
                                vb::StringView co, vb::StringView co2, vb::StringView attr, vb::String& text,
                                float second, vb::StringView password, int16_t ts, bool bl, int16_t& No4);

    // Whether the page defines the script library `text` ("" takes the code's name: 1
    // "jQuery", 2 "JSON", written back): asked at the parent frame, then in the visible
    // iframe, where the driver then stays.
    bool is_js库(vb::String& text, int16_t jQuery库1_JSON库2);

    // Whether `code`, without its spaces (written back), has the form of a document number:
    // 1 unified number, 2 customs number, 3 either, 4 web address, 5 modification
    // application number, 6 modification sheet customs number; other formats false.
    bool is_字符串格式(vb::String& code, int16_t 统一编号1海关编号2统一或海关编号3_网址4_修改申请编号5修改单海关编号6);

    // Writes `text` into the field `selector` (an id, "#" put in front when missing, also in
    // the caller's variable) of frame `No1`, reads it back and writes once more when the page
    // changed it; with `attr`, sets that property instead; with the empty `text`, reads the
    // value or `attr`. `ocd` Nothing takes the shared driver; the shared driver is `ocd`
    // afterwards. The read value, else Empty.
    vb::Variant jQ直接val处理框架内元素(vb::String& selector, vb::StringView text, vb::StringView attr, float second,
                                       vb::Variant& ocd, int16_t No1);

    // The template road of BuildElementScript (jQuery, context `No1`, section `No2` with scope
    // `No3`): waits up to `second` s for the selector, then `No4` 1 counts, 2 clicks, 0 reads
    // (the empty `text`) or writes `text` (the value, or `attr`). Below 1 s it polls a round
    // per 100 ms of it and writes 1 back into `second`. Empty after the wait.
    vb::Variant js_直接处理元素值属性(vb::String& selector, vb::StringView text, vb::StringView attr, float& second,
                                     int16_t No1, int16_t No2, int16_t No3, int16_t No4);

    // Which declaration-query page the visible iframe shows: "高级查询", "基本查询", or Empty
    // (the queryPage attribute of "#decQuery"). `ocd` Nothing receives the shared driver.
    vb::Variant is报关数据查询基本or高级界面(vb::Variant& ocd);

    // The layer dialogs of the visible iframe (div[id*="layui-layer"][type="dialog"]):
    // operation 1 / 11 waits until their number grew / shrank by one, 2 clicks the links
    // holding `name_button` in them and 3 closes them all, each then waiting until none is
    // left, 4 / 5 / 6 read the first one's id / title / content, 7 / 8 wait until its content
    // / title holds `text`. Waits end at `wait_time` s ("True" / "False"; 0 tests once). Any
    // other operation: "". `ocd` Nothing takes the shared driver; the shared driver is `ocd`
    // afterwards.
    vb::Variant set当前layer_dialog综合处理(vb::StringView name_button, int16_t operation, int16_t wait_time,
                                          vb::StringView text, int16_t No2, vb::Variant& ocd);

    // Recognises and repairs what keeps a page from its form, in the visible iframe: an error
    // page (reported), the blocking page (its cookies deleted), the card-PIN prompt of a
    // single-window page (`password` typed, the page's certificate check run) and a "信息"
    // dialog about a failed signature (closed). True when one was found and handled.
    bool jQ_页面加载异常判断处理(int16_t context, vb::StringView password, float second);

    // Browser alerts: 1 shows `text`, 2 accepts the open alert, 3 reads its text (Empty
    // without one). Empty otherwise.
    vb::Variant set_alert(vb::StringView text, int16_t operation);

    // Waits up to `second` s (kind 1: polling every 20 ms) until `selector` matches in frame
    // `进框架1不进框架2` (1) or no longer does (2), activating the tab of `Url` again each
    // round when given; kind 2 waits through the driver until the card-PIN field (#password)
    // is shown. False when the browser tab cannot be activated, at the time-out, and for
    // other kinds.
    bool wait元素存在(vb::StringView selector, int16_t second, int16_t 进框架1不进框架2, int16_t 等存在1等不存在2,
                      int32_t 过程等待1_WaitForScript2, vb::StringView Url, int16_t No4);

    // ---- end of scripts, the element engine, dialogs and waits ----

    // ---- The driver session (session.cpp) ----
    //
    // The routines of the session report by their result and never raise. They reach Chrome
    // on chromeDebugPort() and look for the listening switch of that port.

    // Makes `cd` a live session and, unless `bl`, brings it onto a tab whose address fits
    // `Url` (MatchType `No`: 1 equal, 2 contains; "," separates alternatives). A single
    // digit in `Url` becomes "仅cd有效" (any page will do). Starts Chrome with the switch on
    // the port of `port` ("127.0.0.1:<port>") when none listens, warning once before it
    // ends a running Chrome. True: the driver stands on such a page.
    bool get_cd有效(vb::String& Url, int16_t No = 2, vb::StringView port = u"", bool bl = false);
    bool get_cd有效(vb::String&& Url, int16_t No = 2, vb::StringView port = u"", bool bl = false);
    // Whether `process_1` (chrome.exe when empty) runs and the driver reads a non-empty
    // address.
    bool is_cd存在(vb::StringView process_1 = u"");
    // Whether the page under `ocd` is visible; an `ocd` without an object gets `cd` first.
    bool is_cd页面visible(vb::Variant& ocd);
    // A new driver attached to the listening Chrome through cd_start(15, true): its seconds.
    int32_t set_仅监听chrome();
    // Starts the driver `cdObj` (`cd`, stored into it, when it holds none) and answers the
    // whole seconds the start took. Over `超时秒数` the driver is started afresh on its own
    // Chrome after ending the running one; with `ts` the user is asked first (No: no restart).
    int32_t cd_start(int16_t 超时秒数, bool ts, vb::Variant& cdObj);

    // ---- end of the driver session block ----

    // ---- Tabs (tabs.cpp) ----

    // Searches the DevTools list's rows in order for a tab by address (`No` 1), title (2) or
    // both (3), each equal (`No2` 1, case-sensitive) or containing one of ","-separated
    // pieces (any other `No2`, case ignored), and activates the first that fits and holds
    // the marker `辅助元素`. Rows titled "blob:https://…" are skipped. With
    // `url_未激活则新开`, reaching the last row opens that address in a new tab
    // (set新开浏览器标签 with the page code `No3`), and the answer is true.
    bool set网址_抬头_激活浏览器标签(vb::StringView Url, vb::StringView Title = u"", int16_t No = 1, int16_t No2 = 2,
                                   vb::StringView url_未激活则新开 = u"", int16_t No3 = 1, vb::StringView 辅助元素 = u"");
    // Opens `Url` (the page of code `No` when empty, written back) in a new tab named
    // "标签name_<hhmmss>" (mode 1) and waits up to 8 s for the tab to show it or the portal's
    // login page, or loads it in the current tab (mode 2, true at once).
    bool set新开浏览器标签(vb::String& Url, int16_t No = 1, int16_t 新开标签1原有标签2 = 1);
    bool set新开浏览器标签(vb::String&& Url, int16_t No = 1, int16_t 新开标签1原有标签2 = 1);

    // ---- end of the tabs block ----

    // ---- The card login (card_login.cpp) ----

    // Brings `cd` to the single-window page `No_url` (a page code, or any other value as the
    // address itself) and, while the portal shows its login page there, logs in with the IC
    // card: the card tab, the PIN setting typed into a cleared field, the agreement box, the
    // login button, then the notice closed. A rejected login is tried again every pass until
    // `waitTime` seconds have passed (one pass at least). The PIN goes only to a page of a
    // configured single-window host. True when the login went through; false when no such
    // login page shows, at the deadline, and when the driver cannot tell.
    bool set_cd仅登录(const vb::Variant& No_url, int16_t waitTime);

    // ---- end of the card login block ----

private:
    struct Http;
    std::shared_ptr<Http> http_;  // the kept request object, made on first use
};

// The DevTools port the browser code attaches to: 9222, the port the workbooks and the
// Chrome shortcut use; tests set their host browser's.
uint16_t chromeDebugPort();
void setChromeDebugPortForTests(uint16_t port);  // 0: 9222 again

MyHTMLBrowser& myHTMLBrowser();

// ---- The driver session (session.cpp) ----

// "127.0.0.1:<chromeDebugPort()>", the debugger address the session attaches to.
vb::String chromeDebuggerAddress();

// Replaces `cd` by a new driver and attaches it to the Chrome listening on `address`'s port:
// "True"; "无带监听参数的chrome进程，未执行cd.start！" when no chrome.exe has the switch;
// "chrome浏览器与驱动版本号不一致！" when the browser's and the driver's major versions
// differ; "执行了监听运作，但未成功！" when the attach reads no title. An object in `cdObj`
// is replaced by the new `cd`.
vb::String AttachChromeDriver(vb::Variant& cdObj, vb::StringView address);

// Makes sure "Selenium.ChromeDriver" and "Selenium.By" are our driver's classes (the
// program's options) unless something registered them already; the session creates its
// drivers through them, so an installed SeleniumBasic is never reached.
void ensureDriverClasses();

}  // namespace qm
