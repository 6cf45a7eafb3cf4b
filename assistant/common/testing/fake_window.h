// A stand-in for the window 环境配置 as setup/, browser/ and check/ reach it through oUF: its control
// 流量显示 records every caption written, and a test may act on a write (start a second
// download from it). Header-only; tests alone include it.
#pragma once

#include <functional>
#include <vector>

#include "assistant/common/window_refs.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/variant.h"

namespace qm::testing {

class FakeLabel : public vb::Object {
public:
    vb::String typeName() const override { return u"Label"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (vb::equalsIgnoreCase(name, u"Caption")) {
            if (kind == vb::CallKind::Let && !args.empty()) {
                captions.push_back(vb::CStr(args.back()));
                if (onCaption) onCaption(captions.back());
                return {};
            }
            return vb::Variant(captions.empty() ? vb::String() : captions.back());
        }
        vb::raiseNoSuchMember(name);
    }
    std::vector<vb::String> captions;
    std::function<void(const vb::String&)> onCaption;
};

class FakeWindow : public vb::Object {
public:
    vb::String typeName() const override { return u"环境配置"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (vb::equalsIgnoreCase(name, u"Controls") && kind != vb::CallKind::Let && !args.empty() &&
            vb::CStr(args[0]) == u"流量显示")
            return vb::Variant(vb::ObjectRef(label));
        vb::raiseNoSuchMember(name);
    }
    vb::Ref<FakeLabel> label = vb::makeRef<FakeLabel>();
};

// Puts a fake window behind oUF and CurrentForm for the life of the object.
class ScopedFakeWindow {
public:
    ScopedFakeWindow() { setWindowReferences(vb::Variant(vb::ObjectRef(window))); }
    ~ScopedFakeWindow() { setWindowReferences(vb::Variant::nothing()); }
    ScopedFakeWindow(const ScopedFakeWindow&) = delete;
    ScopedFakeWindow& operator=(const ScopedFakeWindow&) = delete;
    FakeLabel& label() { return *window->label; }
    vb::Ref<FakeWindow> window = vb::makeRef<FakeWindow>();
};

}  // namespace qm::testing
