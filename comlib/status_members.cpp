// The process test and the library's status box.
#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "platform/dialogs.h"
#include "platform/processes.h"

namespace qm::dll {

namespace {
// The library's release, as its status box shows it.
constexpr char16_t kReleaseLine[] = u"dll更新日期：20230828";
}  // namespace

vb::Variant processExistsMember(MyDll&, Frame& f) {
    if (f.str(0).empty()) f.set(0, vb::Variant(u"chrome.exe"));
    const vb::String& name = f.str(0);
    // Image names are compared exactly, case included: macros written against this member
    // rely on "CHROME.EXE" not matching.
    const auto list = platform::processSnapshot(false);
    if (!list) return vb::Variant(false);
    for (const auto& p : *list)
        if (p.imageName == name) return vb::Variant(true);
    return vb::Variant(false);
}

vb::Variant statusReportMember(MyDll& self, Frame& f) {
    if (f.i16(0) != 1) return {};
    vb::String text = u"1、";
    text += kReleaseLine;
    text += u"\n2、浏览器控制：";
    text += self.浏览器控制 ? u"true " : u"false";
    platform::messageBox(text, platform::vbOKOnly, u"检测报告");
    return {};
}

}  // namespace qm::dll
