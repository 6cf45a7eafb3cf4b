// A spreadsheet host for the tests of the workbook routines: a fake Excel registered as the
// running one, whose ThisWorkbook and ActiveWorkbook is 启动.xlsm in D:\books on the drives
// of PathWorld, with a recording launcher and a fake wait clock. Header-only; tests alone
// include it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/fake_host.h"
#include "lib/environment/testing/path_world.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace qm::testing {

// The texts of a list's elements, in order; none for what is no array.
inline std::vector<vb::String> texts(const vb::Variant& v) {
    std::vector<vb::String> out;
    if (v.isArray())
        for (int32_t i = v.array().lbound(); i <= v.array().ubound(); ++i) out.push_back(vb::CStr(v.array().get(i)));
    return out;
}

class WorkbookHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        xlApp = vb::Variant();
        hosts.running(u"Excel.Application", host);
        world.folder(u"D:\\books");
        auto self = host->addWorkbook(u"启动.xlsm", u"D:\\books");
        host->thisWorkbook = vb::Variant(vb::ObjectRef(self));
        host->activeWorkbook = vb::Variant(vb::ObjectRef(self));
    }
    void TearDown() override { xlApp = vb::Variant(); }
    PathWorld world;
    HostRegistration hosts;
    FakeHostRef host = FakeHost::excel();
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher launcherScope{launcher};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
};

}  // namespace qm::testing
