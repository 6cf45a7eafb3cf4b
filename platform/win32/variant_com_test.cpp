// The Windows half of CreateObject, looked at from the COM side: SAFEARRAY layout, the
// IDispatch adapter over our objects (by-reference arguments, errors) and the wrapper.
#include "platform/win32/variant_com.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/com.h"
#include "runtime/convert.h"
#include "runtime/members.h"

namespace {

using platform::com::ScopedVariant;
using vb::Variant;

TEST(ComVariant, CreateObjectGoesThroughCom) {
    const Variant d = platform::createObject(u"Scripting.Dictionary");
    auto* com = dynamic_cast<platform::com::ComObject*>(d.objectPtr());
    ASSERT_NE(com, nullptr);
    EXPECT_NE(com->dispatch(), nullptr);
}

// SAFEARRAYs count dimensions from the left in SafeArrayGetLBound but keep rgsabound in
// reverse, and SafeArrayGetElement takes its indices leftmost first, as a(i, j) reads
// (its documentation claims the reverse; the implementation does not). An array
// (1 To 2, 0 To 2) must look to COM code as VB's own does.
TEST(ComVariant, TwoDimensionalArrayAsComSeesIt) {
    vb::Array a(vb::vbLong, {vb::Bound{1, 2}, vb::Bound{0, 2}});
    for (int32_t i = 1; i <= 2; ++i)
        for (int32_t j = 0; j <= 2; ++j) a.set(i, j, Variant(int32_t(i * 10 + j)));
    ScopedVariant v{Variant(a)};
    ASSERT_EQ(V_VT(v.get()), VT_ARRAY | VT_I4);
    SAFEARRAY* psa = V_ARRAY(v.get());
    ASSERT_EQ(SafeArrayGetDim(psa), 2u);
    LONG lo = 0, hi = 0;
    SafeArrayGetLBound(psa, 1, &lo);
    SafeArrayGetUBound(psa, 1, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    SafeArrayGetLBound(psa, 2, &lo);
    SafeArrayGetUBound(psa, 2, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2);
    // rgsabound[0] is the rightmost dimension.
    EXPECT_EQ(psa->rgsabound[0].lLbound, 0);
    EXPECT_EQ(psa->rgsabound[0].cElements, 3u);
    EXPECT_EQ(psa->rgsabound[1].lLbound, 1);
    EXPECT_EQ(psa->rgsabound[1].cElements, 2u);
    for (LONG i = 1; i <= 2; ++i)
        for (LONG j = 0; j <= 2; ++j) {
            LONG idx[2] = {i, j};
            LONG value = 0;
            ASSERT_HRESULT_SUCCEEDED(SafeArrayGetElement(psa, idx, &value));
            EXPECT_EQ(value, i * 10 + j) << i << "," << j;
        }

    // And back: a SAFEARRAY made by COM code.
    SAFEARRAYBOUND sab[2] = {{2, 1}, {3, 0}};  // leftmost first, as SafeArrayCreate takes them
    SAFEARRAY* made = SafeArrayCreate(VT_BSTR, 2, sab);
    LONG idx[2] = {1, 2};
    BSTR text = SysAllocString(L"右上");
    SafeArrayPutElement(made, idx, text);
    SysFreeString(text);
    VARIANT m;
    VariantInit(&m);
    V_VT(&m) = VT_ARRAY | VT_BSTR;
    V_ARRAY(&m) = made;
    const Variant back = platform::com::fromVariant(m);
    VariantClear(&m);
    ASSERT_TRUE(back.isArray());
    EXPECT_EQ(vb::TypeName(back), u"String()");
    EXPECT_EQ(back.array().lbound(1), 1);
    EXPECT_EQ(back.array().ubound(1), 2);
    EXPECT_EQ(back.array().ubound(2), 2);
    EXPECT_EQ(back.array().get(1, 2), Variant(u"右上"));
    EXPECT_EQ(back.array().get(2, 2), Variant(u""));
}

TEST(ComVariant, ByReferenceAndOddTypesAreRead) {
    LONG l = 42;
    VARIANT ref;
    VariantInit(&ref);
    V_VT(&ref) = VT_BYREF | VT_I4;
    V_I4REF(&ref) = &l;
    EXPECT_EQ(platform::com::fromVariant(ref), Variant(int32_t(42)));

    struct Case {
        VARTYPE vt;
        LONGLONG bits;
        Variant expected;
    };
    const Case cases[] = {
        {VT_I1, -5, Variant(int16_t(-5))},
        {VT_UI2, 65535, Variant(int32_t(65535))},
        {VT_UI4, 0xFFFFFFFFll, Variant(4294967295.0)},
        {VT_UI4, 7, Variant(int32_t(7))},
        {VT_I8, -3, Variant(int32_t(-3))},
        {VT_I8, 1ll << 40, Variant(double(1ll << 40))},
    };
    for (const auto& c : cases) {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = c.vt;
        V_I8(&v) = c.bits;
        if (c.vt == VT_I1) V_I1(&v) = char(c.bits);
        EXPECT_EQ(platform::com::fromVariant(v), c.expected) << c.vt;
    }
}

// An object of ours with a member that writes its by-reference argument and one that fails.
class Doubler : public vb::Object {
public:
    vb::String typeName() const override { return u"Doubler"; }
    Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        static const auto table = vb::MemberTable<Doubler>()
            .add(u"Twice", [](Doubler&, vb::CallKind, vb::Args a) {
                a[0] = Variant(vb::CDbl(a[0]) * 2);
                return Variant(u"done");
            })
            .add(u"Fail", [](Doubler&, vb::CallKind, vb::Args) -> Variant {
                throw vb::Error(457, u"已经存在", u"Doubler");
            })
            .add(u"ArgCount", [](Doubler&, vb::CallKind, vb::Args a) {
                return Variant(int32_t(a.size()));
            })
            .add(u"Value", [](Doubler& self, vb::CallKind k, vb::Args a) {
                if (k == vb::CallKind::Let) self.value = a[0];
                return self.value;
            });
        return table.dispatch(*this, name, kind, args);
    }
    Variant value;
};

TEST(ComVariant, OurObjectThroughRealIDispatch) {
    auto doubler = vb::makeRef<Doubler>();
    IDispatch* disp = platform::com::dispatchFor(vb::ObjectRef(doubler));
    ASSERT_NE(disp, nullptr);
    // Wrapped without unwrapping, so that every call goes through IDispatch::Invoke.
    auto wrapper = vb::makeRef<platform::com::ComObject>(disp);
    disp->Release();
    const Variant w(wrapper);

    std::vector<Variant> args = {Variant(int32_t(21))};
    EXPECT_EQ(vb::callByName(w, u"twice", vb::CallKind::Method, vb::Args(args)), Variant(u"done"));
    EXPECT_EQ(args[0], Variant(42.0));  // written back through VT_BYREF | VT_VARIANT

    // Omitted arguments in the middle are passed as Missing, trailing ones not at all.
    const Variant m = Variant::missing();
    EXPECT_EQ(vb::callByName(w, u"ArgCount", vb::CallKind::Method, {Variant(1), m, Variant(3), m, m}),
              Variant(int32_t(3)));

    vb::callByName(w, u"Value", vb::CallKind::Let, {Variant(u"文本")});
    EXPECT_EQ(vb::callByName(w, u"Value", vb::CallKind::Get, {}), Variant(u"文本"));
    EXPECT_EQ(doubler->value, Variant(u"文本"));

    try {
        vb::callByName(w, u"Fail", vb::CallKind::Method, {});
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 457);
        EXPECT_EQ(e.description(), u"已经存在");
        EXPECT_EQ(e.source(), u"Doubler");
    }
    try {
        vb::callByName(w, u"Missing", vb::CallKind::Method, {});
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 438);
    }
    // Without type information the wrapper can only say "Object".
    EXPECT_EQ(wrapper->typeName(), u"Object");

    // Handing the adapter back gives our object itself.
    IDispatch* again = platform::com::dispatchFor(vb::ObjectRef(doubler));
    EXPECT_EQ(platform::com::objectFor(again).get(), doubler.get());
    again->Release();
}

// COM callers know nothing of C++ exceptions: whatever a member throws comes back as an
// HRESULT, and what it wrote into a by-reference argument before reaches the caller.
class Thrower : public vb::Object {
public:
    vb::String typeName() const override { return u"Thrower"; }
    Variant invoke(vb::StringView name, vb::CallKind, vb::Args args) override {
        args[0] = Variant(u"written");
        if (name == u"Int") throw 42;
        if (name == u"Memory") throw std::bad_alloc();
        throw std::runtime_error("broken");
    }
};

TEST(ComVariant, NothingAMemberThrowsCrossesTheBoundary) {
    IDispatch* disp = platform::com::dispatchFor(vb::ObjectRef(vb::makeRef<Thrower>()));
    const Variant w(vb::makeRef<platform::com::ComObject>(disp));
    disp->Release();
    struct Case {
        const char16_t* member;
        int32_t number;
        const char16_t* description;
    };
    const Case cases[] = {
        {u"Int", vb::err::AutomationError, nullptr},
        {u"Memory", vb::err::OutOfMemory, nullptr},
        {u"Runtime", vb::err::AutomationError, u"broken"},
    };
    for (const Case& c : cases) {
        std::vector<Variant> args = {Variant(u"given")};
        try {
            vb::callByName(w, c.member, vb::CallKind::Method, vb::Args(args));
            ADD_FAILURE() << vb::toUtf8(c.member) << ": no error";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), c.number) << vb::toUtf8(c.member);
            if (c.description) EXPECT_EQ(e.description(), c.description);
        }
        EXPECT_EQ(args[0], Variant(u"written")) << vb::toUtf8(c.member);
    }
}

TEST(ComVariant, HresultsBecomeVbErrors) {
    struct Case {
        HRESULT hr;
        int32_t number;
    };
    const Case cases[] = {
        {DISP_E_MEMBERNOTFOUND, 438}, {DISP_E_UNKNOWNNAME, 438}, {DISP_E_TYPEMISMATCH, 13},
        {DISP_E_BADPARAMCOUNT, 450},  {DISP_E_OVERFLOW, 6},      {HRESULT(0x800A802Bu), 32811},
        {E_FAIL, 440},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::com::errorFromHresult(c.hr, nullptr).number(), c.number) << std::hex << c.hr;
    const vb::Error generic = platform::com::errorFromHresult(E_FAIL, nullptr);
    EXPECT_NE(generic.description().find(u"0x80004005"), vb::String::npos);

    EXCEPINFO info{};
    info.scode = E_ACCESSDENIED;
    info.bstrDescription = SysAllocString(L"拒绝访问");
    const vb::Error e = platform::com::errorFromHresult(DISP_E_EXCEPTION, &info);
    EXPECT_EQ(e.number(), int32_t(E_ACCESSDENIED));
    EXPECT_EQ(e.description(), u"拒绝访问");
}

}  // namespace
