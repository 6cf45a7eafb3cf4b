// The Windows generation that decides between the current browser packages and those of
// version 109.
#include "assistant/setup/my_class_setup.h"

#include "lib/condition/my_class_condition.h"
#include "lib/environment/my_class_environment.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm {

using vb::Variant;

namespace {

constexpr char16_t kOldWindows[] = u"WIN7,WIN8,WIN8.1";
constexpr char16_t kNewWindows[] = u"WIN10,WIN11";

bool inGroup(const Variant& family, const char16_t* group) {
    return isMatchTrue(kj::IsMatchAnyParam(family, Variant(group), 2, 3, u",", 2, 1, 0, false));
}

// The bit width is a text ("64"): it counts as its number, and a text that is no number
// equals none.
bool bitsEqual(const Variant& bits, double n) { return vb::IsNumeric(bits) && !bits.isEmpty() && vb::CDbl(bits) == n; }

}  // namespace

Variant MyClassSetup::GetOSGeneration(int32_t mode) {
    MyClassEnvironment& env = myClassEnvironment();
    switch (mode) {
    case 1: return Variant(env.get_获取系统信息(1));
    case 2: return Variant(env.get_获取系统信息(6));
    case 3: return Variant(env.get_获取系统信息(4));
    case 4: return Variant(env.get_获取系统信息(5));
    default: break;
    }
    if (mode < 5 || mode > 9) return {};
    const Variant details = env.get_OS详细信息();
    if (mode == 9) return details;
    const Variant family = details.array().get(2), bits = details.array().get(4);
    const bool old = inGroup(family, kOldWindows), current = inGroup(family, kNewWindows);
    switch (mode) {
    case 5: return Variant(old && bitsEqual(bits, 32));
    case 6: return Variant(old && bitsEqual(bits, 64));
    case 7: return Variant(current && bitsEqual(bits, 64));
    default:
        if (old) return Variant(vb::TextOf(bits) + u"WIN7");
        if (current) return Variant(vb::TextOf(bits) + u"WIN10");
        return Variant(vb::String());
    }
}

MyClassSetup& myClassSetup() {
    static MyClassSetup instance;
    return instance;
}

}  // namespace qm
