// What only the COM boundary shows: names and parameter names through GetIDsOfNames,
// Invoke's arguments (positional, named, Missing, by reference of every kind), the
// HRESULTs of the caller's mistakes, the properties, and the vtable agreeing with Invoke.
// The object is made in this process (the library's own code, linked in).
#include "comlib/win32/com_object.h"

#include <ocidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comlib/member_table.h"
#include "comlib/testing/interface_names.h"
#include "comlib/win32/testing/com_calls.h"
#include "platform/clock.h"
#include "platform/win32/variant_com.h"

namespace qm::dll::com {
namespace {

using namespace qm::dll::comtest;
using platform::com::fromVariant;
using platform::com::toVariant;

// The names come from a list kept apart from the member table, so a renamed or dropped member
// fails here.
TEST(ComObject, EveryNameResolvesAndParameterNamesArePositions) {
    Dispatch o(newObject());
    for (auto name : qm::testing::kPropertyNames) idOf(o.get(), std::u16string(name));
    for (auto name : qm::testing::kMethodNames) idOf(o.get(), std::u16string(name));
    // Member lookup ignores case: both spellings give one id.
    EXPECT_EQ(idOf(o.get(), u"MYPUSH"), idOf(o.get(), u"myPush"));

    // The parameter names are given out of order; each id is the parameter's zero-based position.
    std::wstring member = L"get_string_根据首尾标志取文本", p1 = L"STR_标志尾", p2 = L"text", bad = L"nope";
    LPOLESTR names[] = {member.data(), p1.data(), p2.data()};
    DISPID ids[3];
    ASSERT_EQ(o->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 0);
    // An unknown parameter name fails the call but still marks its own id DISPID_UNKNOWN.
    names[1] = bad.data();
    EXPECT_EQ(o->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    // An unknown member fails the call the same way.
    names[0] = bad.data();
    EXPECT_EQ(o->GetIDsOfNames(IID_NULL, names, 1, 0, ids), DISP_E_UNKNOWNNAME);
}

TEST(ComObject, ByReferenceArgumentsGetWhatTheMemberAssignedInTheirOwnType) {
    Dispatch o(newObject());
    // A variable of a script host (VT_BYREF | VT_VARIANT): two pushes onto Empty.
    VARIANT data;
    VariantInit(&data);
    VARIANT five = byValue(vb::Variant(5)), x = byValue(vb::Variant(u"x"));
    ASSERT_EQ(invoke(o.get(), u"myPush", {byRef(VT_VARIANT, &data), five}).hr, S_OK);
    ASSERT_EQ(invoke(o.get(), u"myPush", {byRef(VT_VARIANT, &data), x}).hr, S_OK);
    EXPECT_EQ(V_VT(&data), VT_ARRAY | VT_VARIANT);
    vb::Variant pushed = fromVariant(data);
    ASSERT_TRUE(pushed.isArray());
    EXPECT_EQ(pushed.array().ubound(), 1);
    EXPECT_EQ(pushed.array().get(1), vb::Variant(u"x"));
    VariantClear(&data);
    VariantClear(&x);

    // VBA's typed variables: a String that receives the mark, an Integer that receives the
    // replaced digits as a number, and one that cannot take an array keeps its value.
    BSTR text = bstr(L"|^|a|^|"), mark = bstr(L"");
    // The text passed by reference keeps its value, while mark receives the stripped delimiter.
    Outcome r = invoke(o.get(), u"get去除字符串首尾_双竖线", {byRef(VT_BSTR, &text), byRef(VT_BSTR, &mark)});
    EXPECT_EQ(r.value, vb::Variant(u"a"));
    EXPECT_STREQ(mark, L"|^|");
    EXPECT_STREQ(text, L"|^|a|^|");
    SysFreeString(text);
    SysFreeString(mark);

    SHORT number = 12345;
    VARIANT three = byValue(vb::Variant(u"3")), nine = byValue(vb::Variant(u"9"));
    VARIANT start = byValue(vb::Variant(int16_t(1))), all = byValue(vb::Variant(int16_t(-1)));
    VARIANT plain = byValue(vb::Variant(int16_t(1))), toCaller = byValue(vb::Variant(int16_t(2)));
    // 12345 with "3" replaced by "9" gives 12945, written back into the VT_I2 variable as a
    // number.
    r = invoke(o.get(), u"myReplace", {byRef(VT_I2, &number), three, nine, start, all, plain, toCaller});
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(number, 12945);
    VariantClear(&three);
    VariantClear(&nine);

    // A VT_I2 variable cannot hold the array myPush builds, so its write-back is skipped and the
    // call still succeeds.
    SHORT kept = 7;
    VARIANT element = byValue(vb::Variant(1));
    EXPECT_EQ(invoke(o.get(), u"myPush", {byRef(VT_I2, &kept), element}).hr, S_OK);
    EXPECT_EQ(kept, 7);
}

TEST(ComObject, NamedAndMissingArgumentsTakeTheirPlaces) {
    Dispatch o(newObject());
    VARIANT text = byValue(vb::Variant(u"a;b;c")), semicolon = byValue(vb::Variant(u";"));
    VARIANT backward = byValue(vb::Variant(int16_t(2)));
    // VT_ERROR with DISP_E_PARAMNOTFOUND is how a caller leaves out a positional argument; the
    // result matches the named form.
    VARIANT missing;
    VariantInit(&missing);
    V_VT(&missing) = VT_ERROR;
    V_ERROR(&missing) = DISP_E_PARAMNOTFOUND;
    // The search direction by its Chinese name; the bounds switch between left out.
    Outcome r = invoke(o.get(), u"get_string_取分隔符前后文本", {text, semicolon}, {{u"正向1反向2", backward}});
    ASSERT_EQ(r.hr, S_OK);
    ASSERT_TRUE(r.value.isArray());
    EXPECT_EQ(r.value.array().get(1), vb::Variant(u"a;b"));
    EXPECT_EQ(r.value.array().get(2), vb::Variant(u"c"));
    r = invoke(o.get(), u"get_string_取分隔符前后文本", {text, semicolon, missing, backward});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.value.array().get(2), vb::Variant(u"c"));
    // A name given twice, or a position the member lacks, is refused.
    r = invoke(o.get(), u"get_string_取分隔符前后文本", {text}, {{u"text", text}});
    EXPECT_EQ(r.hr, DISP_E_PARAMNOTFOUND);
    VariantClear(&text);
    VariantClear(&semicolon);
}

TEST(ComObject, TheCallersMistakesFailTheCall) {
    Dispatch o(newObject());
    VARIANT text = byValue(vb::Variant(u"x")), word = byValue(vb::Variant(u"two"));
    Outcome r = invoke(o.get(), u"get_base64编解码", {text, word});
    EXPECT_EQ(r.hr, DISP_E_TYPEMISMATCH);
    // Arguments are reversed in rgvarg, so the second of two is index 0.
    EXPECT_EQ(r.argErr, 0u);  // rgvarg index of the second argument
    r = invoke(o.get(), u"get_base64编解码", {word, text, text});
    EXPECT_EQ(r.hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(invoke(o.get(), u"get_base64编解码", {}).hr, DISP_E_PARAMNOTOPTIONAL);
    // A member the interface declares and this build does not bind, while one is left.
    for (size_t n = 1; n <= qm::testing::kMethodNames.size(); ++n) {
        bool bound = false;
        for (auto c : qm::testing::kCalledMethods) bound = bound || c.number == int(n);
        if (bound) continue;
        EXPECT_EQ(invoke(o.get(), std::u16string(qm::testing::kMethodNames[n - 1]), {text}).hr, DISP_E_MEMBERNOTFOUND);
        break;
    }
    EXPECT_EQ(invoke(o.get(), u"noSuchMember", {}).hr, DISP_E_UNKNOWNNAME);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // 4711 lies outside both DISPID ranges that indexOfDispid accepts.
    EXPECT_EQ(o->Invoke(4711, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    VariantClear(&text);
    VariantClear(&word);
}

TEST(ComObject, ObjectPropertiesKeepTheReferenceOthersConvert) {
    Dispatch o(newObject());
    Dispatch other(newObject());
    auto put = [&](const std::u16string& name, VARIANTARG value, WORD flags) {
        DISPID id = idOf(o.get(), name);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS dp{&value, &named, 1, 1};
        return o->Invoke(id, IID_NULL, 0, flags, &dp, nullptr, nullptr, nullptr);
    };
    VARIANT obj;
    VariantInit(&obj);
    V_VT(&obj) = VT_DISPATCH;
    V_DISPATCH(&obj) = other.get();
    // PUTREF on an Object property stores the reference; the next line shows both flags together
    // do the same.
    EXPECT_EQ(put(u"cd", obj, DISPATCH_PROPERTYPUTREF), S_OK);
    EXPECT_EQ(put(u"ed", obj, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF), S_OK);  // as JScript puts
    for (auto name : {u"cd", u"ed"}) {
        VARIANT got;
        VariantInit(&got);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        ASSERT_EQ(o->Invoke(idOf(o.get(), name), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &got, nullptr, nullptr),
                  S_OK);
        ASSERT_EQ(V_VT(&got), VT_DISPATCH);
        EXPECT_EQ(V_DISPATCH(&got), other.get());
        VariantClear(&got);
    }
    VARIANT text = byValue(vb::Variant(u"text"));
    // A Let of text into xls has to convert the text and fails.
    EXPECT_EQ(put(u"xls", text, DISPATCH_PROPERTYPUT), DISP_E_TYPEMISMATCH);
    VARIANT number = byValue(vb::Variant(u"12"));
    // The text "12" converts under Let to the property's number.
    EXPECT_EQ(put(u"hConnection", number, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(myDllOf(o.get())->hConnection, 12);
    VariantClear(&text);
    VariantClear(&number);
}

TEST(ComObject, EachBoundVtableFunctionGivesWhatInvokeGives) {
    Dispatch o(newObject());
    // The request member's failed request ends with its status wait: on a test clock.
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
    // Only methods, starting after the properties; each byte offset is the slot number times the
    // pointer size.
    for (size_t index = kPropertyCount; index < kMemberCount; ++index)
        comtest::expectVtableAgreesWithInvoke(o.get(), index, ULONG_PTR(vtableSlot(index) * sizeof(void*)));
}

TEST(ComObject, ObjectsAndLocksKeepTheModuleLoaded) {
    EXPECT_TRUE(canUnload());
    {
        Dispatch o(newObject());
        EXPECT_FALSE(canUnload());
        IProvideClassInfo* info = nullptr;
        ASSERT_EQ(o->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&info)), S_OK);
        IDispatch* back = nullptr;
        // Querying back from IProvideClassInfo gives the same IDispatch pointer, so both
        // interfaces belong to one object.
        ASSERT_EQ(info->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&back)), S_OK);
        EXPECT_EQ(back, o.get());
        back->Release();
        info->Release();
    }
    EXPECT_TRUE(canUnload());
    IClassFactory* factory = classFactory();
    factory->LockServer(TRUE);
    EXPECT_FALSE(canUnload());
    factory->LockServer(FALSE);
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    void* made = nullptr;
    // Any non-null outer is refused, whatever object it is.
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &made), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &made), S_OK);
    // An object made by the factory is recognised as this module's own.
    EXPECT_NE(myDllOf(static_cast<IUnknown*>(made)), nullptr);
    static_cast<IUnknown*>(made)->Release();
    EXPECT_TRUE(canUnload());
}

}  // namespace
}  // namespace qm::dll::com
