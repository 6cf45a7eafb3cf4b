// The Baidu members: the accounts of the settings, the AI platform's access token by the
// client-credentials grant, the signed translation request, and the invoice fields of a
// recognition reply.
#include <chrono>
#include <random>

#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "lib/keyed/json.h"
#include "lib/net/digest.h"
#include "lib/settings/settings.h"
#include "platform/http.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/collection.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::dll {

namespace {

// (1 To 3): AppID, API key, secret key of a platform code; three Empty values outside 1-4.
vb::Variant account(int16_t code) {
    if (code < 1 || code > 4) return vb::Array::vector({vb::Variant(), vb::Variant(), vb::Variant()}, 1);
    const size_t i = size_t(code - 1);
    return vb::Array::vector({vb::Variant(settings::setting(settings::kBaiduAppId[i])),
                              vb::Variant(settings::setting(settings::kBaiduApiKey[i])),
                              vb::Variant(settings::setting(settings::kBaiduSecretKey[i]))},
                             1);
}

vb::String accountText(const vb::Variant& row, int32_t index) { return vb::TextOf(row.array().get(index)); }

// Both requests carry credentials in their bodies: redirects are not followed (the body would
// go to wherever the reply points), certificates are checked, WinHTTP's default time-outs.
platform::HttpReply post(vb::StringView url, std::string body) {
    platform::HttpRequest request;
    request.method = u"POST";
    request.url = vb::String(url);
    request.headers = {{u"Content-Type", u"application/x-www-form-urlencoded"}};
    request.body = std::move(body);
    request.followRedirects = false;
    platform::HttpClient client;
    return client.send(request);
}

// A reply's text, or "" when none came back.
vb::String replyText(const platform::HttpReply& reply) { return reply.sent ? reply.text() : vb::String(); }

// A member of a JSON object's text, as text ("" when missing or not an object).
vb::String memberText(const vb::Variant& tree, vb::StringView name) {
    return vb::valueOr(
        [&] {
            if (!tree.isObject() || tree.isNothing()) return vb::String();
            return vb::TextOf(vb::callByName(tree, u"Item", vb::CallKind::Get, {vb::Variant(vb::String(name))}));
        },
        vb::String());
}

// A salt from a fresh draw: a single-precision number in [0, 1) as text of up to seven
// significant digits, without its point, so it starts with "0".
vb::String drawSalt() {
    static uint32_t calls = 0;
    std::mt19937 generator(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           (++calls * 2654435761u));
    const float draw = float(generator() >> 8) / float(1u << 24);
    vb::String text = vb::CStr(vb::Variant(draw));
    std::erase(text, u'.');
    return text;
}

struct Direction {
    const char16_t* from;
    const char16_t* to;
};
constexpr Direction kDirections[] = {{u"auto", u"auto"}, {u"zh", u"en"}, {u"en", u"zh"}, {u"zh", u"jp"},
                                     {u"jp", u"zh"},     {u"zh", u"cht"}, {u"cht", u"zh"}};

constexpr char16_t kInvoiceKeys[] =
    u"InvoiceNumConfirm|CommodityName|CommodityAmount|CommodityTax|TotalAmount|TotalTax|AmountInWords|"
    u"AmountInFiguers|PurchaserName|PurchaserRegisterNum|PurchaserAddress|PurchaserBank|SellerName|"
    u"SellerRegisterNum|SellerAddress|SellerBank|InvoiceTypeOrg|NoteDrawer|InvoiceDate|Password|Remarks";

}  // namespace

vb::Variant baiduAccountMember(MyDll&, Frame& f) { return account(f.i16(0)); }

vb::Variant baiduTokenMember(MyDll& self, Frame& f) {
    vb::String id = f.str(0), secret = f.str(1);
    if (id.empty() || secret.empty()) {
        const vb::Variant row = account(f.i16(2));
        if (id.empty()) f.set(0, vb::Variant(id = accountText(row, 2)));
        if (secret.empty()) f.set(1, vb::Variant(secret = accountText(row, 3)));
    }
    // The grant goes as a form body, never in the address that servers and proxies log.
    const std::string body = "grant_type=client_credentials&client_id=" + net::formEncode(id) +
                             "&client_secret=" + net::formEncode(secret);
    const vb::String reply = replyText(post(settings::setting(settings::kBaiduTokenEndpoint), body));

    vb::Variant token, expires;
    vb::resume([&] {
        vb::String json = reply;
        const vb::Variant parsed = self.json字符串解析_best(json, vb::Variant(u"access_token|expires_in"));
        if (!parsed.isArray()) return;
        token = parsed.array().get(1, 1);
        expires = parsed.array().get(1, 2);
    });
    return vb::Array::vector({token, expires, vb::Variant(reply)}, 1);
}

vb::Variant baiduTranslateMember(MyDll&, Frame& f) {
    const vb::String& text = f.str(0);
    const int16_t direction = f.i16(1);
    if (direction >= 1 && direction <= 7) {
        f.set(2, vb::Variant(kDirections[direction - 1].from));
        f.set(3, vb::Variant(kDirections[direction - 1].to));
    }
    if (f.str(4).empty() || f.str(5).empty()) {
        const vb::Variant row = account(2);
        if (f.str(4).empty()) f.set(4, vb::Variant(accountText(row, 1)));
        if (f.str(5).empty()) f.set(5, vb::Variant(accountText(row, 2)));
    }
    const vb::String& appId = f.str(4);
    const vb::String salt = drawSalt();
    // The signature is over the raw text; the form carries it encoded.
    const std::string sign = net::md5Hex(vb::toUtf8(appId + text + salt + f.str(5)));
    const std::string body = "q=" + net::formEncode(text) + "&appid=" + net::formEncode(appId) +
                             "&salt=" + net::formEncode(salt) + "&from=" + net::formEncode(f.str(2)) +
                             "&to=" + net::formEncode(f.str(3)) + "&sign=" + sign;
    const vb::String reply = replyText(post(settings::setting(settings::kBaiduTranslateEndpoint), body));
    if (reply.empty()) return vb::Variant(vb::String());

    const vb::Variant tree = JsonReadText(reply);
    // Any mention of "error_code" makes the reply an error line, a translation that
    // mentions it included: macros test for that line.
    if (reply.find(u"error_code") != vb::String::npos)
        return vb::Variant(u"错误代码:" + memberText(tree, u"error_code") + u" ；说明:" + memberText(tree, u"error_msg"));

    vb::String out;
    vb::resume([&] {
        const vb::Variant list = vb::callByName(tree, u"Item", vb::CallKind::Get, {vb::Variant(u"trans_result")});
        const int32_t n = vb::CLng(vb::callByName(list, u"Count", vb::CallKind::Get, {}));
        for (int32_t i = 1; i <= n; ++i) {
            const vb::Variant item = vb::callByName(list, u"Item", vb::CallKind::Get, {vb::Variant(i)});
            out += memberText(item, u"dst") + u"\n";
        }
    });
    if (!out.empty() && out.back() == u'\n') out.pop_back();
    return vb::Variant(std::move(out));
}

vb::Variant invoiceFieldsMember(MyDll& self, Frame& f) {
    const vb::String& json = f.str(0);
    // The words_result object: before ',"log_id":', after 'words_result":'.
    vb::String cut = json.substr(0, json.find(u",\"log_id\":"));
    const size_t start = cut.find(u"words_result\":");
    cut = start == vb::String::npos ? vb::String() : cut.substr(start + 14);
    return self.json字符串解析_best(cut, vb::Variant(kInvoiceKeys), f.i16(1), 1, vb::Variant(int16_t(1)), true, u":");
}

}  // namespace qm::dll
