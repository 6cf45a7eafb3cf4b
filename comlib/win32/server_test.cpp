// Veldra.dll as its clients meet it: registered by the prefix's regsvr32, created by ProgID
// through COM, its type library, and two script hosts driving it as the workbooks do.
// Takes the registry lock (ctest): it writes the prefix's class registrations.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comlib/member_table.h"
#include "comlib/win32/com_object.h"
#include "comlib/win32/testing/child_process.h"
#include "comlib/win32/testing/com_calls.h"
#include "comlib/win32/testing/library_checks.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/testing/mariadb_fixture.h"
#include "platform/win32/variant_com.h"
#include "platform/win32/win32_support.h"
#include "runtime/codepage.h"
#include "runtime/testing/test_support.h"

namespace qm::dll::comtest {
namespace {

// The library under test (QM_VELDRA_DLL, a Windows path).
std::wstring dllPath() {
    const char* p = std::getenv("QM_VELDRA_DLL");
    return p ? std::wstring(p, p + std::strlen(p)) : std::wstring();
}

std::wstring quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

ChildRun regsvr32(const std::wstring& options) {
    return runChild(quoted(systemProgram(L"regsvr32.exe")) + L" " + options + L" " + quoted(dllPath()));
}

// A script file written for the host: VBScript in the ANSI code page (936), as the host
// reads it; JScript in ASCII.
std::wstring writeScript(const std::wstring& name, const vb::String& text) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + name;
    std::ofstream out(path.c_str(), std::ios::binary);
    out << vb::codepage::encode(text, vb::codepage::kCodePageGbk);
    return path;
}

ChildRun runScript(const std::wstring& path) {
    return runChild(quoted(systemProgram(L"cscript.exe")) + L" //nologo " + quoted(path));
}

// The script's lines; a script error makes the host stop without a word and exit 0, so
// every script prints "end" last.
std::vector<std::string> linesOf(const ChildRun& run) {
    std::vector<std::string> lines;
    std::string all = vb::toUtf8(run.output), line;
    for (char c : all) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

class Server : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::com::ensureInitialized();
        ASSERT_FALSE(dllPath().empty()) << "QM_VELDRA_DLL is not set";
        const ChildRun run = regsvr32(L"/s");
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0u) << vb::toUtf8(run.output);
    }
    static void TearDownTestSuite() { regsvr32(L"/u /s"); }
};

TEST_F(Server, CreatedByProgIdItIsAMyDll) {
    vb::Variant o = platform::createObject(u"Veldra.MyDll");
    ASSERT_TRUE(o.isObject());
    EXPECT_EQ(vb::TypeName(o), u"MyDll");  // through IProvideClassInfo
    std::vector<vb::Variant> args{vb::Variant(), vb::Variant(5)};
    vb::callByName(o, u"myPush", vb::CallKind::Method, vb::Args(args));
    ASSERT_TRUE(args[0].isArray());
    EXPECT_EQ(args[0].array().get(0), vb::Variant(5));
    EXPECT_EQ(vb::callByName(o, u"get_base64编解码", vb::CallKind::Method, {vb::Variant(u"12")}), vb::Variant(u"MTI="));
    EXPECT_EQ(vb::errorOf([&] { return vb::callByName(o, u"noSuchMember", vb::CallKind::Method, {}); }),
              vb::err::NoSuchMember);

    // Its type information is the embedded library's interface.
    auto* dispatch = static_cast<IDispatch*>(nullptr);
    {
        VARIANT v;
        platform::com::toVariant(o, &v);
        dispatch = V_DISPATCH(&v);
        dispatch->AddRef();
        VariantClear(&v);
    }
    ITypeInfo* info = nullptr;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
    BSTR name = nullptr;
    info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(utf8(name), "_MyDll");
    SysFreeString(name);
    info->Release();
    dispatch->Release();
}

TEST_F(Server, EachVtableFunctionAtItsTypeLibraryOffsetGivesWhatInvokeGives) {
    vb::Variant o = platform::createObject(u"Veldra.MyDll");
    VARIANT v;
    platform::com::toVariant(o, &v);
    IDispatch* dispatch = V_DISPATCH(&v);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
    // The type information describes the dispatch view; its vtable part has the offsets.
    HREFTYPE ref = 0;
    ITypeInfo* vtablePart = nullptr;
    if (SUCCEEDED(info->GetRefTypeOfImplType(UINT(-1), &ref)) && SUCCEEDED(info->GetRefTypeInfo(ref, &vtablePart))) {
        info->Release();
        info = vtablePart;
    }
    // The request member gets a page of the local web server, which answers at once. The
    // library has its own copy of the web client, without the tests' transport: the address
    // names the server itself.
    net::testing::HttpFixture fixture;
    std::vector<GivenArgument> given;
    if (fixture.available()) {
        const vb::String host = u"dll." + net::testing::HttpFixture::uniqueDomain();
        fixture.putObject(host, u"ok.txt", "好的");
        const vb::String url =
            u"http://127.0.0.1:" + vb::fromUtf8(std::to_string(fixture.port())) + u"/" + host + u"/ok.txt";
        given = {{u"url", vb::Variant(url)}, {u"WinHttp1XmlHttp2", vb::Variant(int16_t(1))}};
        EXPECT_EQ(vb::callByName(o, u"a_POST_GET", vb::CallKind::Method, {vb::Variant(url)}), vb::Variant(u"好的"));
        const auto log = fixture.requests(host);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].method, u"POST");
        EXPECT_EQ(log[0].body, u"");
    }
    // The status member shows a box from inside the library, which reads its answers from
    // the environment: one for each way in.
    SetEnvironmentVariableW(L"QMHELPER_ANSWERS", L"1,1");
    UINT f = 2 * kPropertyCount;
    for (size_t index = kPropertyCount; index < kMemberCount; ++index, ++f) {
        FUNCDESC* fd = nullptr;
        ASSERT_EQ(info->GetFuncDesc(f, &fd), S_OK);
        EXPECT_EQ(fd->memid, kMembers[index].dispid);
        EXPECT_EQ(size_t(fd->oVft), com::vtableSlot(index) * sizeof(void*));
        expectVtableAgreesWithInvoke(dispatch, index, ULONG_PTR(fd->oVft), given);
        info->ReleaseFuncDesc(fd);
    }
    info->Release();
    VariantClear(&v);
}

TEST_F(Server, TheEmbeddedTypeLibraryEqualsTheTableAndTheFileIsAServer) {
    ITypeLib* lib = nullptr;
    ASSERT_EQ(LoadTypeLibEx(dllPath().c_str(), REGKIND_NONE, &lib), S_OK);
    expectTypeLibraryMatchesTable(lib, SYS_WIN64);
    lib->Release();
    expectServerFile(dllPath());
}

const char16_t kVbScript[] = uR"(Option Explicit
On Error Resume Next
Dim o, d, a, s, mark, j, r, h
Set o = CreateObject("Veldra.MyDll")
WScript.Echo "create " & Err.Number
WScript.Echo "fresh " & CInt(o.cd Is Nothing) & CInt(o.ed Is Nothing) & CInt(o.xls_dll Is Nothing) & CInt(o.xls Is Nothing) & CInt(o.conn Is Nothing) & CInt(o.rst Is Nothing) & " " & o.hConnection & " " & Len(o.sql_rst) & Len(o.table) & " " & CInt(o.浏览器控制)
Set d = CreateObject("Scripting.Dictionary")
Set o.cd = d
WScript.Echo "identity " & CInt(o.cd Is d)
o.hConnection = "12"
WScript.Echo "long " & o.hConnection & " " & TypeName(o.hConnection)
o.myPush a, 5
o.myPush a, "x"
WScript.Echo "push " & UBound(a) & " " & a(0) & " " & a(1)
j = "{""total"":2,""rows"":[{""a"":""1"",""b"":""p""},{""a"":""2"",""b"":""q""}]}"
r = o.json字符串解析_best(j)
WScript.Echo "json " & j
WScript.Echo "table " & LBound(r, 1) & UBound(r, 1) & " " & LBound(r, 2) & UBound(r, 2) & " " & r(2, 1) & r(2, 2)
s = "|^|a|^|"
mark = ""
h = o.get去除字符串首尾_双竖线(s, mark)
WScript.Echo "mark " & h & " " & mark
Err.Clear
r = o.json字符串解析_best("not json", "a|b")
WScript.Echo "inner " & Err.Number & " " & UBound(r, 2)
Err.Clear
o.noSuchMember 1
WScript.Echo "unknown " & Err.Number
Err.Clear
r = o.get_base64编解码("x", "two")
WScript.Echo "mismatch " & Err.Number
Err.Clear
WScript.Echo "end"
)";

// The script host reads member names through the ANSI code page; JScript names a Chinese
// member by its characters.
const char16_t kJScript[] = uR"(var o = new ActiveXObject("Veldra.MyDll");
var d = new ActiveXObject("Scripting.Dictionary");
WScript.Echo("fresh " + (o.cd === null ? 1 : 0) + " " + o.hConnection);
o.cd = d;
d.Add("k", 1);
WScript.Echo("identity " + o.cd.Count);
var name = "get" + String.fromCharCode(0x53BB, 0x9664, 0x5B57, 0x7B26, 0x4E32, 0x9996, 0x5C3E) + "_" + String.fromCharCode(0x53CC, 0x7AD6, 0x7EBF);
WScript.Echo("mark " + o[name]("|^|a|^|", ""));
var best = "json" + String.fromCharCode(0x5B57, 0x7B26, 0x4E32, 0x89E3, 0x6790) + "_best";
var t = new VBArray(o[best]("[{\"a\":1},{\"a\":2},{\"a\":3}]"));
WScript.Echo("table " + t.ubound(1) + " " + t.ubound(2) + " " + t.getItem(3, 1));
try { o.noSuchMember(); WScript.Echo("unknown 0"); } catch (e) { WScript.Echo("unknown " + (e.number & 0xFFFF)); }
WScript.Echo("end");
)";

TEST_F(Server, ScriptHostsDriveItAsTheWorkbooksDo) {
    const ChildRun vbs = runScript(writeScript(L"qm_veldra_test.vbs", kVbScript));
    ASSERT_TRUE(vbs.started && vbs.finished);
    const std::vector<std::string> expected = {
        "create 0",
        "fresh -1-1-1-1-1-1 0 00 0",
        "identity -1",
        "long 12 Long",
        "push 1 5 x",
        "json [{\"a\":\"1\",\"b\":\"p\"},{\"a\":\"2\",\"b\":\"q\"}]",
        "table 12 12 2q",
        "mark a |^|",
        "inner 0 2",
        "unknown 438",
        "mismatch 13",
        "end",
    };
    EXPECT_EQ(linesOf(vbs), expected) << vb::toUtf8(vbs.output);

    const ChildRun js = runScript(writeScript(L"qm_veldra_test.js", kJScript));
    ASSERT_TRUE(js.started && js.finished);
    const std::vector<std::string> jsExpected = {"fresh 1 0", "identity 1", "mark a", "table 3 1 3", "unknown 438",
                                                 "end"};
    EXPECT_EQ(linesOf(js), jsExpected) << vb::toUtf8(js.output);
}

// A macro's own driver in `cd`: here a JScript object that answers what the page members
// call and notes what they asked, reached through COM as a real driver is. Wine's JScript
// takes no array argument (the click and the set pass two) and reads no plain value through
// a call that may also be a method, so the element list's count is a function here.
const char16_t kJScriptDriver[] = uR"js(var o = new ActiveXObject("Veldra.MyDll");
var log = [];
function frame(name, shown) { return {name: name, IsDisplayed: function () { log.push("shown? " + name); return shown; }}; }
var frames = [frame("f1", false), frame("f2", true)];
var values = {"#cusCiqNo": "E2024"};
o.cd = {
  ExecuteScript: function (s, a) {
    if (s.indexOf("str_back") >= 0) { log.push("texts of " + a); return "t1|^|t2|^|t2"; }
    if (s.indexOf("querySelectorAll(arguments[0]);") >= 0)
      return {count: function () { return frames.length; }, item: function (i) { return frames[i - 1]; }};
    if (s.indexOf(".val();") >= 0) return values[a];
    throw new Error("no jQuery here");
  },
  SwitchToParentFrame: function () { log.push("parent"); },
  SwitchToFrame: function (f) { log.push("frame " + (typeof f == "string" ? f : f.name)); },
  Wait: function (ms) { log.push("wait " + ms); }
};
var u = String.fromCharCode, enter = u(0x8FDB, 0x5165, 0x5F53, 0x524D, 0x663E, 0x793A, 0x6846, 0x67B6, 0x6A21, 0x5757);
WScript.Echo("count " + o.getElesCss("a[title='x']", 5, 0, 1, "t2"));
o[enter]("");
o[enter]("main");
WScript.Echo("field " + o["get_" + u(0x5F53, 0x524D, 0x62A5, 0x5173, 0x5355, 0x5355, 0x9879, 0x6570, 0x636E)](1));
WScript.Echo("log " + log.join(";"));
WScript.Echo("end");
)js";

// A preset reaches the macro's variable.
const char16_t kPresetScript[] = uR"(Dim o, css
Set o = CreateObject("Veldra.MyDll")
css = "keep"
o.getElesCss css, 3, 2
WScript.Echo "preset " & css
WScript.Echo "end"
)";

// The driver as a VBScript class of the macro's own: the page members reach its methods
// (Wine's VBScript answers their names only through IDispatchEx). Selectors travel as the
// script's argument, so its ExecuteScript takes two.
const char16_t kVbScriptDriver[] = uR"(Class Driver
  Public Function ExecuteScript(s, a)
    WScript.Echo "script " & s & " " & a
    If InStr(s, ".value;") > 0 Then ExecuteScript = "v1"
  End Function
  Public Sub SwitchToParentFrame()
    WScript.Echo "parent"
  End Sub
  Public Sub SwitchToFrame(f)
    WScript.Echo "frame " & f
  End Sub
End Class
Dim o
Set o = CreateObject("Veldra.MyDll")
Set o.cd = New Driver
WScript.Echo "value " & o.getEleCss("#a", 2)
o.进入当前显示框架模块 "main"
WScript.Echo "end"
)";

TEST_F(Server, PageMembersDriveTheCallersScriptObject) {
    const ChildRun js = runScript(writeScript(L"qm_veldra_driver.js", kJScriptDriver));
    ASSERT_TRUE(js.started && js.finished);
    const std::vector<std::string> expected = {
        "count 2",
        "field E",
        "log texts of a[title='x'];parent;shown? f1;shown? f2;frame f2;parent;frame main;wait 50",
        "end",
    };
    EXPECT_EQ(linesOf(js), expected) << vb::toUtf8(js.output);

    const ChildRun vbs = runScript(writeScript(L"qm_veldra_preset.vbs", kPresetScript));
    ASSERT_TRUE(vbs.started && vbs.finished);
    EXPECT_EQ(linesOf(vbs), (std::vector<std::string>{"preset #menu_li > ul  a[class*=\"J_menuItem\"]", "end"}))
        << vb::toUtf8(vbs.output);

    const ChildRun vbsDriver = runScript(writeScript(L"qm_veldra_vbs_driver.vbs", kVbScriptDriver));
    ASSERT_TRUE(vbsDriver.started && vbsDriver.finished);
    const std::vector<std::string> vbsExpected = {
        "script return document.querySelector(arguments[0]).text; #a",
        "script return document.querySelector(arguments[0]).value; #a",
        "value v1",
        "parent",
        "frame main",
        "end",
    };
    EXPECT_EQ(linesOf(vbsDriver), vbsExpected) << vb::toUtf8(vbsDriver.output);
}

// Members that write into the caller's variables and reach the database, from a script host
// as a workbook's macro calls them. The library runs in the host's process: it finds the
// database and the translation service through the settings file named in the environment.
const char16_t kServicesScript[] = uR"(Option Explicit
On Error Resume Next
Dim o, p, r, n, src, dst, id, k
Set o = CreateObject("Veldra.MyDll")
p = "zolv"
o.iniFile_write "2", "host", "abc", p
r = o.iniFile_read("2", "host", p)
WScript.Echo "ini " & p & " " & r(2)(0)
n = ""
r = o.判断进程是否存在(n)
WScript.Echo "process " & n & " " & TypeName(r)
src = "auto"
dst = "auto"
id = ""
k = ""
r = o.a_百度翻译Translate("hello", 3, src, dst, id, k)
WScript.Echo "translate " & r & " " & src & " " & dst & " " & id & " " & CInt(k = "key2")
r = o.DB_查询执行("SELECT id, name FROM goods ORDER BY id")
WScript.Echo "query " & LBound(r, 1) & UBound(r, 1) & " " & LBound(r, 2) & UBound(r, 2) & " " & r(1, 1) & " " & CInt(r(1, 2) = "报关单") & " " & TypeName(r(2, 2)) & " " & r(3, 1)
WScript.Echo "closed " & CInt(o.DB_is_connection())
WScript.Echo "end"
)";

TEST_F(Server, AScriptGetsTheServicesWriteBacksAndTheDatabasesRows) {
    platform::testing::MariaDbFixture db;
    net::testing::HttpFixture web;
    if (!db.available() || !web.available()) GTEST_SKIP() << "the database or the web server does not run";
    const vb::String host = u"dll." + net::testing::HttpFixture::uniqueDomain();
    web.setControl(host, R"({"baidu": {"client_id": "k", "client_secret": "s", "appid": "app2", "key": "key2"}})");
    const std::string settingsText =
        "LibraryDbHost=" + vb::toUtf8(db.address()) + "\nLibraryDbDatabase=" + vb::toUtf8(db.database()) +
        "\nLibraryDbUser=" + vb::toUtf8(db.user()) + "\nLibraryDbPassword=" +
        vb::toUtf8(settings::testing::storedSecretForm(db.password())) + "\nBaiduTranslateEndpoint=http://127.0.0.1:" +
        std::to_string(web.port()) + "/" + vb::toUtf8(host) + "/api/trans/vip/translate\nBaiduAppId2=app2\nBaiduApiKey2=" +
        vb::toUtf8(settings::testing::storedSecretForm(u"key2")) + "\n";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const vb::String settingsPath = platform::win32::fromWide(temp) + u"qm_veldra_settings.txt";
    settings::testing::ScopedSettingsFile settingsFile(settingsPath, settingsText);
    // The shared INI file's folder is the installation's; the library makes none.
    const bool hadFolder = platform::folderExists(u"C:\\.zolv");
    platform::createFolder(u"C:\\.zolv");

    const ChildRun run = runScript(writeScript(L"qm_veldra_services.vbs", kServicesScript));
    platform::deleteFile(settingsPath);
    platform::deleteFile(u"C:\\.zolv\\zolv.ini");
    if (!hadFolder) platform::deleteFolder(u"C:\\.zolv");
    ASSERT_TRUE(run.started && run.finished);
    const std::vector<std::string> expected = {
        "ini C:\\.zolv\\zolv.ini abc",
        "process chrome.exe Boolean",
        "translate zh:hello en zh app2 -1",
        "query 13 12 1 -1 Null 3",
        "closed 0",
        "end",
    };
    EXPECT_EQ(linesOf(run), expected) << vb::toUtf8(run.output);
    const auto log = web.requests(host);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, u"/" + host + u"/api/trans/vip/translate") << "the key travels in the body only";
}

TEST_F(Server, UnregisteredItCannotBeCreated) {
    ASSERT_EQ(regsvr32(L"/u /s").exitCode, 0u);
    EXPECT_EQ(vb::errorOf([] { return platform::createObject(u"Veldra.MyDll"); }), vb::err::CannotCreateObject);
    const ChildRun run = runScript(writeScript(L"qm_veldra_gone.vbs", uR"(On Error Resume Next
Dim o
Set o = CreateObject("Veldra.MyDll")
WScript.Echo "create " & Err.Number
WScript.Echo "end"
)"));
    EXPECT_EQ(linesOf(run), (std::vector<std::string>{"create 429", "end"})) << vb::toUtf8(run.output);
    ASSERT_EQ(regsvr32(L"/s").exitCode, 0u);  // as the suite found it
}

}  // namespace
}  // namespace qm::dll::comtest
