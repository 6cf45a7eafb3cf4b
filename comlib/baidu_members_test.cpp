// The Baidu members against the local web server's stand-in of the two services, reached
// from their https endpoints under example.com through the tests' transport.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/net/testing/http_fixture.h"
#include "lib/settings/settings.h"
#include "runtime/array.h"
#include "runtime/text.h"

namespace qm {
namespace {

using testing::call;
using vb::String;
using vb::Variant;

// The form's fields of a logged body, decoded.
std::map<String, String> formOf(const String& body) {
    // Splits the body at each '&' and each pair at its first '='. A pair without '=' is dropped,
    // and a repeated name keeps its last value. Because the loop runs while `at` is at most the
    // size, an empty body or a trailing '&' gives one empty pair, which is skipped. For example,
    // "a=1&b=x%26y" gives {a: "1", b: "x&y"}.
    std::map<String, String> out;
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find(u'&', at);
        if (end == String::npos) end = body.size();
        const String pair = body.substr(at, end - at);
        const size_t eq = pair.find(u'=');
        // Turns '+' into a space and each %XX into one byte, then reads the bytes as UTF-8, so a
        // character sent as several escaped bytes comes back whole.
        auto decode = [](String s) {
            std::string bytes;
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] == u'+') {
                    bytes += ' ';
                } else if (s[i] == u'%' && i + 2 < s.size()) {
                    bytes += char(std::stoi(vb::toUtf8(s.substr(i + 1, 2)), nullptr, 16));
                    i += 2;
                } else {
                    bytes += char(s[i]);
                }
            }
            return vb::fromUtf8(bytes);
        };
        if (eq != String::npos) out[pair.substr(0, eq)] = decode(pair.substr(eq + 1));
        // Steps past the '&'. After the last pair `end` is the size, so `at` becomes size + 1 and
        // the loop ends.
        at = end + 1;
    }
    return out;
}

// Gives each test its own host, so that requests() returns only that test's log. Both endpoints
// point there, and all four account rows hold test values. The control names the credentials the
// host's handlers accept: key3/secret3 for the token and app2/key2 for translation.
class Baidu : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the body, so no test here runs without the server.
        if (!web_.available()) GTEST_SKIP() << "the local web server does not run";
        host_ = net::testing::HttpFixture::uniqueDomain();
        settings::overrideSettingForTests(settings::kBaiduTokenEndpoint, u"https://" + host_ + u"/oauth/2.0/token");
        settings::overrideSettingForTests(settings::kBaiduTranslateEndpoint,
                                          u"https://" + host_ + u"/api/trans/vip/translate");
        // Test accounts in place of the built-in ones, so that no real key reaches output.
        for (int i = 0; i < 4; ++i) {
            const String n = vb::fromUtf8(std::to_string(i + 1));
            settings::overrideSettingForTests(settings::kBaiduAppId[i], u"app" + n);
            settings::overrideSettingForTests(settings::kBaiduApiKey[i], u"key" + n);
            settings::overrideSettingForTests(settings::kBaiduSecretKey[i], u"secret" + n);
        }
        web_.setControl(host_, R"({"baidu": {"client_id": "key3", "client_secret": "secret3",
                                              "appid": "app2", "key": "key2"}})");
    }
    // Drops every override, so a test built on a fresh object, like BaiduAccounts, reads the
    // built-in settings again.
    void TearDown() override { settings::resetSettingsForTests(); }

    std::vector<net::testing::LoggedRequest> requests() const { return web_.requests(host_); }

    net::testing::HttpFixture web_;
    String host_;
    MyDllRef o_ = MyDll::create();
};

// Runs without the fixture, so the rows come from the built-in settings. Codes 0, 5 and -1 fall
// outside 1-4, and account() then returns three Empty values with bounds 1 to 3.
TEST(BaiduAccounts, AFreshInstallationHoldsTheAccountsByPlatformCode) {
    auto o = MyDll::create();
    // AppIDs are no secret; the keys are only compared, never printed.
    const Variant ai = call(*o, u"get_百度开发者帐户参数", {});
    EXPECT_EQ(ai.array().get(1), Variant(u"57190426"));
    const Variant translation = call(*o, u"get_百度开发者帐户参数", {Variant(int16_t(2))});
    EXPECT_EQ(translation.array().get(1), Variant(u"31847529016384750"));
    EXPECT_TRUE(translation.array().get(2).str().size() == 20);
    EXPECT_EQ(translation.array().get(3), Variant(u""));
    EXPECT_TRUE(ai.array().get(2).str().size() == 24);
    EXPECT_TRUE(ai.array().get(3).str().size() == 32);
    for (int16_t code : {0, 5, -1}) {
        const Variant none = call(*o, u"get_百度开发者帐户参数", {Variant(code)});
        ASSERT_EQ(vb::LBound(none), 1);
        ASSERT_EQ(vb::UBound(none), 3);
        for (int32_t i = 1; i <= 3; ++i) EXPECT_TRUE(none.array().get(i).isEmpty()) << code;
    }
}

// With only two arguments the code takes its default. Empty id and secret are filled from that
// row's API key and secret key, which is row 3 here, and the filled values are written back into
// the caller's variables.
TEST_F(Baidu, TheTokenRequestCarriesTheCredentialsInItsBody) {
    std::vector<Variant> args{Variant(u""), Variant(u"")};
    const Variant token = call(*o_, u"get_百度开发AccessToken", args);
    EXPECT_EQ(args[0], Variant(u"key3"));
    EXPECT_EQ(args[1], Variant(u"secret3"));
    EXPECT_EQ(token.array().get(1), Variant(u"24.tokkey3"));
    // expires_in comes back from the parser as a value whose text is "2592000".
    EXPECT_EQ(vb::CStr(token.array().get(2)), u"2592000");
    EXPECT_NE(token.array().get(3).str().find(u"access_token"), String::npos);

    const auto log = requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, u"POST");
    EXPECT_EQ(log[0].path, u"/" + host_ + u"/oauth/2.0/token");  // no query
    EXPECT_EQ(log[0].header(u"Content-Type"), String(u"application/x-www-form-urlencoded"));
    const auto form = formOf(log[0].body);
    EXPECT_EQ(form.at(u"grant_type"), u"client_credentials");
    EXPECT_EQ(form.at(u"client_secret"), u"secret3");

    // Given credentials are sent as given (encoded), whatever the code; a refused one gives
    // no token and the reply's text.
    args = {Variant(u"a&b=c+d"), Variant(u"s 1"), Variant(int16_t(9))};
    // Both credentials are given, so code 9 is never read. '&', '=', '+' and ' ' must survive
    // formEncode and come back unchanged in the decoded form.
    const Variant refused = call(*o_, u"get_百度开发AccessToken", args);
    EXPECT_EQ(args[0], Variant(u"a&b=c+d"));
    EXPECT_EQ(formOf(requests().back().body).at(u"client_id"), u"a&b=c+d");
    EXPECT_EQ(formOf(requests().back().body).at(u"client_secret"), u"s 1");
    // A refused grant has no access_token member, so the first element stays Empty while the third
    // keeps the reply's text.
    EXPECT_TRUE(vb::TextOf(refused.array().get(1)).empty());
    EXPECT_NE(refused.array().get(3).str().find(u"invalid_client"), String::npos);

    // An out-of-range code with empty ids sends empty ones.
    args = {Variant(u""), Variant(u""), Variant(int16_t(0))};
    // Code 0 makes account() give Empty values, and their text is "", so client_id goes out empty.
    call(*o_, u"get_百度开发AccessToken", args);
    EXPECT_EQ(formOf(requests().back().body).at(u"client_id"), u"");
}

// post() sets followRedirects to false, so the 307 is the reply itself. The host logs only one
// request, and no token is parsed from it.
TEST_F(Baidu, TheTokenRequestFollowsNoRedirectAndSurvivesFailures) {
    web_.setControl(host_, R"({"redirect": {"/oauth/2.0/token": [307, "https://elsewhere.example.com/t"]}})");
    Variant token = call(*o_, u"get_百度开发AccessToken", {Variant(u"id"), Variant(u"secret")});
    EXPECT_TRUE(vb::TextOf(token.array().get(1)).empty());
    EXPECT_EQ(requests().size(), 1u);

    // Neither a 500 nor a missing file yields parsable token fields. vb::resume keeps the parse
    // failure from escaping, so both elements stay Empty.
    for (const char* control : {R"({"status": 500})", R"({"map": {"/oauth/2.0/token": "nowhere.bin"}})"}) {
        web_.setControl(host_, control);
        token = call(*o_, u"get_百度开发AccessToken", {Variant(u"id"), Variant(u"secret")});
        EXPECT_TRUE(vb::TextOf(token.array().get(1)).empty()) << control;
        EXPECT_TRUE(vb::TextOf(token.array().get(2)).empty()) << control;
    }
}

// Directions 1 to 7 overwrite the caller's source and target: 1 gives auto/auto over "x"/"y", 6
// gives zh/cht and 2 gives zh/en. Direction 0 is out of range and keeps "en"/"de". The two-line
// text comes back as two trans_result items, joined by "\n" with no trailing newline.
TEST_F(Baidu, TranslationsAreSignedOverTheRawText) {
    struct Row {
        int16_t direction;
        const char16_t* source;
        const char16_t* target;
        const char16_t* text;
        const char16_t* expected;
        const char16_t* from;
        const char16_t* to;
    } rows[] = {
        {1, u"x", u"y", u"苹果", u"auto:苹果", u"auto", u"auto"},
        {6, u"", u"", u"a&b=c+d 汉", u"cht:a&b=c+d 汉", u"zh", u"cht"},
        {0, u"en", u"de", u"apple", u"de:apple", u"en", u"de"},
        {2, u"", u"", u"第一行\n第二行", u"en:第一行\nen:第二行", u"zh", u"en"},
    };
    for (const Row& r : rows) {
        // Arguments 5 and 6 are empty, so they are filled from account row 2: its AppID and its
        // API key.
        std::vector<Variant> args{Variant(r.text), Variant(r.direction), Variant(r.source), Variant(r.target),
                                  Variant(u""), Variant(u"")};
        EXPECT_EQ(call(*o_, u"a_百度翻译Translate", args), Variant(r.expected)) << r.direction;
        EXPECT_EQ(args[2], Variant(r.from));
        EXPECT_EQ(args[3], Variant(r.to));
        EXPECT_EQ(args[4], Variant(u"app2"));
        EXPECT_EQ(args[5], Variant(u"key2"));
        const auto form = formOf(requests().back().body);
        // q decodes back to the raw text. If the signature had been computed over the encoded text
        // instead, the reply would be the error line rather than r.expected.
        EXPECT_EQ(form.at(u"q"), r.text);
        EXPECT_EQ(requests().back().header(u"Content-Type"), String(u"application/x-www-form-urlencoded"));
    }

    // Salts differ from call to call and start with "0".
    std::set<String> salts;
    // drawSalt() gives the digits of a number in [0, 1) with its point removed, so each salt
    // starts with "0". A set holding more than one salt shows that the draws differ between calls.
    for (const auto& request : requests()) {
        const String salt = formOf(request.body).at(u"salt");
        EXPECT_EQ(salt.substr(0, 1), u"0");
        salts.insert(salt);
    }
    EXPECT_GT(salts.size(), 1u);
}

// A wrong key gives an error_code reply, and the member turns it into the error line from
// error_code and error_msg. Any reply mentioning "error_code" takes that path, even one whose
// members are then missing.
TEST_F(Baidu, ErrorRepliesAndMentionsOfErrorCodeGiveTheErrorLine) {
    EXPECT_EQ(call(*o_, u"a_百度翻译Translate", {Variant(u"x"), Variant(int16_t(1)), Variant(u""), Variant(u""),
                                                 Variant(u"app2"), Variant(u"wrong")}),
              Variant(u"错误代码:54001 ；说明:Invalid Sign"));
    // A successful reply whose text mentions it (the service echoes the source text).
    EXPECT_EQ(call(*o_, u"a_百度翻译Translate", {Variant(u"what is error_code")}), Variant(u"错误代码: ；说明:"));

    // Neither the 500 nor the unfollowed 302 carries trans_result, so no "auto:"-prefixed
    // translation comes back.
    for (const char* control : {R"({"status": 500})", R"({"redirect": {"/api/trans/vip/translate": [302, "/x"]}})"}) {
        web_.setControl(host_, control);
        EXPECT_EQ(call(*o_, u"a_百度翻译Translate", {Variant(u"x")}).str().find(u"auto:"), String::npos) << control;
    }
}

// The member cuts the text between `words_result":` and `,"log_id":` and parses it against 21
// keys. The result is one row with a column for each key, in the keys' order.
TEST(BaiduInvoice, CutsTheWordsResultObjectAndReadsTheFields) {
    auto o = MyDll::create();
    const String reply =
        uR"({"words_result_num":21,"words_result":{"InvoiceNumConfirm":"0123","SellerName":"某公司",)"
        uR"("CommodityName":[{"row":"1","word":"电脑"},{"row":"2","word":"键盘"}],"AmountInFiguers":"12.50"},)"
        uR"("log_id":123456})";
    const Variant values = call(*o, u"parse_baiduOCR_增值税发票", {Variant(reply)});
    ASSERT_TRUE(values.isArray());
    EXPECT_EQ(vb::UBound(values, 2) - vb::LBound(values, 2) + 1, 21);
    const int32_t c0 = vb::LBound(values, 2), r = vb::LBound(values, 1);
    EXPECT_EQ(values.array().get(r, c0), Variant(u"0123"));
    // Columns follow kInvoiceKeys: c0 + 7 is AmountInFiguers, c0 + 12 is SellerName, c0 + 20 is
    // Remarks and c0 + 1 is CommodityName, whose array value holds "电脑".
    EXPECT_EQ(vb::TextOf(values.array().get(r, c0 + 7)), u"12.50");
    EXPECT_EQ(vb::TextOf(values.array().get(r, c0 + 12)), u"某公司");
    EXPECT_EQ(vb::TextOf(values.array().get(r, c0 + 20)), u"");  // Remarks missing
    EXPECT_NE(vb::TextOf(values.array().get(r, c0 + 1)).find(u"电脑"), String::npos);

    // A second argument of 2 goes on to the parser as its third argument, and the result's text
    // then names the keys.
    const Variant keys = call(*o, u"parse_baiduOCR_增值税发票", {Variant(reply), Variant(int16_t(2))});
    EXPECT_NE(vb::TextOf(keys).find(u"AmountInFiguers"), String::npos);
}

}  // namespace
}  // namespace qm
