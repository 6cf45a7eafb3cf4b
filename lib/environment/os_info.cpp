// What Windows this is, and how fast the network adapters send and receive.
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/system_info.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// The family of a Windows name. "Windows 8.1" is tested before "Windows 8", which it
// contains; a name that shows none (a server, nothing read) counts as Windows 7.
String windowsFamily(StringView caption) {
    static constexpr struct {
        StringView text, family;
    } families[] = {{u"Windows 7", u"WIN7"},   {u"Windows 8.1", u"WIN8.1"}, {u"Windows 8", u"WIN8"},
                    {u"Windows 10", u"WIN10"}, {u"Windows 11", u"WIN11"}};
    for (const auto& f : families)
        if (caption.find(f.text) != StringView::npos) return String(f.family);
    return u"WIN7";
}

Variant textOrEmpty(const std::optional<String>& v) { return v ? Variant(*v) : Variant(); }

// The rate of one counter between two readings `ms` milliseconds apart, in whole bytes per
// second as the performance counters give it. A counter that went back (the adapter
// restarted) gives 0.
double perSecond(uint64_t before, uint64_t after, uint32_t ms) {
    if (after <= before || ms == 0) return 0;
    return std::round(double(after - before) * 1000.0 / ms);
}

}  // namespace

Variant MyClassEnvironment::get_OS详细信息() {
    platform::WindowsFacts f;
    // A read that fails leaves every fact that WMI gives Empty.
    vb::resume([&] { f = platform::windowsFacts(); });
    const String caption = f.caption.value_or(String());
    Variant bits;
    if (f.osArchitecture) bits = Variant(f.osArchitecture->substr(0, 2));
    std::vector<Variant> v = {
        textOrEmpty(f.caption),
        Variant(windowsFamily(caption)),
        textOrEmpty(f.version),
        bits,
        Variant(int16_t(32)),
        Variant(platform::envOrEmpty(u"COMPUTERNAME")),
        Variant(platform::envOrEmpty(u"USERNAME")),
        textOrEmpty(f.name),
        textOrEmpty(f.countryCode),
        textOrEmpty(f.buildNumber),
        f.primary ? Variant(*f.primary) : Variant(),
        f.productType ? Variant(int32_t(*f.productType)) : Variant(),
        textOrEmpty(f.serialNumber),
    };
    return Variant(vb::Array::vector(std::move(v), 1));
}

String MyClassEnvironment::get_获取系统信息(int32_t code) {
    switch (code) {
    case 2: return platform::envOrEmpty(u"COMPUTERNAME");
    case 3: return platform::envOrEmpty(u"USERNAME");
    case 5: return u"32";
    case 1:
    case 4:
    case 6: {
        const Variant facts = get_OS详细信息();
        const Variant v = facts.array().get(code == 1 ? 1 : code == 4 ? 4 : 2);
        return vb::TextOf(v);
    }
    default: return {};
    }
}

Variant MyClassEnvironment::get_获取上传下载流量(int32_t mode, int32_t No, bool bl) {
    auto read = [] {
        auto counters = platform::adapterCounters();
        if (!counters) vb::raise(vb::err::AutomationError, u"无法读取网卡的收发字节数");
        return std::move(*counters);
    };
    // Rates are the counters' growth over one second, waited for with the window kept
    // responsive.
    platform::WaitClock& clock = platform::waitClock();
    const auto first = read();
    const uint32_t start = clock.tick();
    while (platform::elapsed(start, clock.tick()) < 1000) {
        clock.sleep(std::min<uint32_t>(platform::kWaitSliceMs, 1000 - platform::elapsed(start, clock.tick())));
        clock.pumpMessages();
    }
    const uint32_t ms = platform::elapsed(start, clock.tick());
    const auto second = read();

    std::unordered_map<String, const platform::AdapterCounters*> before;
    for (const auto& a : first) before.emplace(a.name, &a);
    MyFolder& folder = myFolder();
    auto convert = [&](double rate) {
        return folder.get_文件大小换算(Variant(rate), 1, int16_t(No), 1, bl).array().get(0);
    };
    std::vector<Variant> entries;
    for (const auto& a : second) {
        const auto it = before.find(a.name);
        const double up = it == before.end() ? 0 : perSecond(it->second->bytesSent, a.bytesSent, ms);
        const double down = it == before.end() ? 0 : perSecond(it->second->bytesReceived, a.bytesReceived, ms);
        Variant entry(vb::Array::vector({Variant(a.name), convert(up), convert(down)}));
        if (mode == 1) return entry;
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) return {};
    return Variant(vb::Array::vector(std::move(entries)));
}

}  // namespace qm
