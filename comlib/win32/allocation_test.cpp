// Script hosts call GetIDsOfNames and Invoke for every call: that path allocates nothing but
// what converting a value needs. This program counts every allocation of its own heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "comlib/win32/com_object.h"
#include "comlib/win32/testing/com_calls.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace qm::dll::comtest {
namespace {

// 1,000 pairs of GetIDsOfNames and Invoke of arr_is_是否数组 with one argument.
long allocationsOfCalls(IDispatch* o, VARIANT& value) {
    std::wstring name = L"arr_is_是否数组";
    LPOLESTR names[] = {name.data()};
    VARIANTARG arg = byRef(VT_VARIANT, &value);
    DISPPARAMS dp{&arg, nullptr, 1, 0};
    auto once = [&] {
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(o->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(o->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &dp, &result, nullptr, nullptr),
                  S_OK);
        EXPECT_EQ(V_VT(&result), VT_BOOL);
        VariantClear(&result);
    };
    once();  // the first call sets up what lives for the process
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 1000; ++i) once();
    g_counting = false;
    return g_allocations.load();
}

TEST(Allocations, CallsByNameAllocateOnlyToConvertValues) {
    Dispatch o(com::newObject());
    VARIANT number;
    VariantInit(&number);
    V_VT(&number) = VT_I2;
    V_I2(&number) = 5;
    EXPECT_EQ(allocationsOfCalls(o.get(), number), 0);

    VARIANT text;
    VariantInit(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(L"abc");
    EXPECT_LE(allocationsOfCalls(o.get(), text), 1000);  // the text's own copy, once per call
    VariantClear(&text);
}

}  // namespace
}  // namespace qm::dll::comtest
