#include "assistant/app/main_road.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "assistant/common/my_class_startup.h"
#include "assistant/common/start_param.h"
#include "assistant/common/window_refs.h"
#include "assistant/common/wizard_binding.h"
#include "assistant/setup/item_catalogue.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_post_get.h"
#include "assistant/setup/storage_listing.h"
#include "assistant/window/my_class_window.h"
#include "assistant/wizard/my_class_wizard.h"
#include "lib/array/my_array.h"
#include "lib/environment/my_class_environment.h"
#include "lib/settings/settings.h"
#include "lib/webdriver/chrome_driver.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/resume.h"

namespace qm {

namespace {

using vb::String;
using vb::Variant;
using window::Control;
using window::环境配置;

constexpr vb::StringView kAppTitle = u"Tavrel助手";
constexpr vb::StringView kWorkbookSeparator = u"--- 以下为通关程序工作簿 -------------";

// The listing between the worker that fetches it and the window's thread that fills List3.
struct PendingListing {
    std::atomic<bool> arrived{false};
    ListingFetch fetch;  // written by the worker before `arrived`, read after it
    bool filled = false;  // window thread only
};

struct Road {
    vb::Ref<环境配置> window;
    std::thread worker;
};

Road& road() {
    static Road r;
    return r;
}

void joinWorker() {
    if (road().worker.joinable()) road().worker.join();
}

// A list of the window as list_读入数组 takes it: the control itself, late-bound.
Variant listRef(环境配置& form, vb::StringView name) { return Variant(vb::ObjectRef(&form.ctl(name))); }

// On the window's thread: the interpret half, the separator before the maker's workbooks,
// List3's rows. A listing that could not be requested at all leaves List3 empty and shows
// nothing; a failing reply shows its message (the interpret half's) and leaves it empty.
void completeFill(环境配置& form, PendingListing& p) {
    if (p.filled) return;
    p.filled = true;
    Control& list3 = form.ctl(u"List3");
    list3.setPendingFill(nullptr);
    if (p.fetch.failed) return;
    Variant rows;
    if (!vb::resume([&] { rows = myPostGet().get_hw对象存储桶清单(p.fetch, u"", 2, 3); }) || !rows.isArray()) return;
    vb::resume([&] { myArray().myUnshift(rows, Variant(String(kWorkbookSeparator)), Variant(String(u"Miravel")), 2, 2); });
    vb::resume([&] { myClassStartup().list_读入数组(listRef(form, u"List3"), rows, 1); });
}

void startListing(环境配置& form) {
    auto pending = std::make_shared<PendingListing>();
    vb::Ref<环境配置> keep(&form);
    // The worker gets only what it needs, handed over now: no object of this thread.
    const String endpoint = settings::setting(settings::kStorageEndpointHost);
    std::function<void()> wake = windowSystem().wake;
    joinWorker();
    road().worker = std::thread([pending, keep, endpoint, wake] {
        pending->fetch = fetchBucketListing(u"tavrel", endpoint);
        pending->arrived.store(true, std::memory_order_release);
        keep->postTask([pending, keep] { completeFill(*keep, *pending); });
        if (wake) wake();
    });
    // The list belongs to the form, so the fill holds it by address (a reference would
    // keep the form alive through its own list).
    环境配置* self = &form;
    form.ctl(u"List3").setPendingFill([pending, self] {
        while (!pending->arrived.load(std::memory_order_acquire)) {
            platform::pumpMessages();
            if (!pending->arrived.load(std::memory_order_acquire)) platform::sleep(5);
        }
        completeFill(*self, *pending);
    });
}

void onInitialize(环境配置& form) {
    setWindowReferences(Variant(vb::ObjectRef(&form)));
    vb::resume([&] { form.ctl(u"Label2").setCaption(WelcomeText()); });
    vb::resume([&] { form.ctl(u"appName").setCaption(platform::currentProgramName()); });
}

void onActivate() {
    vb::resume([] { myClassSetup().get_qmHelper初始参数(); });
}

// Closing, for any reason and also in the middle of an operation: the spreadsheet host's
// objects go, then this process at once; no other process is touched.
[[noreturn]] void onQueryUnload() {
    vb::resume([] { xlBook = Variant::nothing(); });
    vb::resume([] { xlApp = Variant::nothing(); });
    platform::endOwnProcess(0);
}

void lifecycle(环境配置& form, window::EventKind kind) {
    switch (kind) {
        case window::EventKind::Initialize: onInitialize(form); break;
        case window::EventKind::Load: FillMainLists(form); break;
        case window::EventKind::Activate: onActivate(); break;
        case window::EventKind::QueryUnload: onQueryUnload();
        default: break;
    }
}

}  // namespace

WindowSystem& windowSystem() {
    static WindowSystem s;
    return s;
}

环境配置* theWindow() { return road().window.get(); }

环境配置& ensureWindow() {
    if (!road().window) {
        vb::Ref<环境配置> form = 环境配置::create();
        form->lifecycle = lifecycle;
        road().window = form;
        if (windowSystem().makeView) windowSystem().makeView(*form);
        form->load();
    }
    setWindowReferences(Variant(vb::ObjectRef(road().window.get())));
    return *road().window;
}

void openWindow() { ensureWindow().show(); }

void FillMainLists(环境配置& form) {
    vb::resume([&] { myClassStartup().list_读入数组(listRef(form, u"List1"), ConfigItemRows(), 1); });
    vb::resume([&] { myClassStartup().list_读入数组(listRef(form, u"List2"), LocationRows(), 1); });
    vb::resume([&] { startListing(form); });
    vb::resume([&] {
        const bool valid = myClassEnvironment().is_有效Tavrel主目录();
        form.ctl(u"List1").setListIndex(valid ? 0 : 1);
    });
}

void runMain(String startString) {
    platform::setAppTitle(kAppTitle);
    vb::resume([] { webdriver::registerDriverClasses(webdriver::defaultDriverOptions()); });
    windowOpener() = openWindow;
    // The window's buttons and the command-line runner reach the list routines and the set-up
    // wizard through the wizard binding.
    bindListRoutines();
    bindSetupWizard();
    // The help panel's text over the window's background, where no control has a hint.
    myClassWindow().welcomeText = [] { return WelcomeText(); };
    vb::resume([] { myClassSetup().get_qmHelper初始参数(); });
    if (!startString.empty()) {
        vb::resume([&] { myClassStartup().set_启动参数控制qmHelper(startString); });
        // Fields 0 and 4 both false: the commands have run and no window asked for this
        // process; a hidden one would keep it running with nothing to end it.
        if (!theWindow() || !theWindow()->visible()) platform::endOwnProcess(0);
    } else {
        vb::resume([] { openWindow(); });
    }
    vb::resume([] { ensureWindow(); });
}

void Main() { runMain(kj::ownStartString()); }

void resetMainRoadForTests() {
    joinWorker();
    // The reply's task for the old window runs now, not in a later test.
    window::Form::deliverPosted();
    road().window = nullptr;
    setWindowReferences(Variant::nothing());
    windowOpener() = nullptr;
    myClassWindow().welcomeText = nullptr;
    wizardBinding().form_列表框点击处理qmHelper = nullptr;
    wizardBinding().form_列表框点击处理qmHelper_2 = nullptr;
    wizardBinding().set_Tavrel软件安装向导 = nullptr;
    wizardBinding().set_Tavrel软件安装向导_2 = nullptr;
}

}  // namespace qm
