// form_listbox选择项 over the download list of the assistant's window holding 10,000 object
// names, every tenth checked, against copying the same rows' texts into a std::vector: the
// routine's slots 4 to 7 cost about one more copy of the texts, so 3x is the bar.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assistant/common/my_class_startup.h"
#include "assistant/window/environment_form.h"

namespace {

constexpr int kRows = 10000;

qm::window::Control& filledList(qm::window::环境配置& form) {
    qm::window::Control& list = form.ctl(u"List3");
    for (int i = 0; i < kRows; ++i) {
        list.addItem(u"Miravel助手_20240105_" + vb::fromUtf8(std::to_string(100000 + i)) + u".xlsm");
        if (i % 10 == 0) list.setSelected(i, true);
    }
    return list;
}

void BM_FormListboxSelection(benchmark::State& state) {
    auto form = qm::window::环境配置::create();
    const vb::Variant list(vb::ObjectRef(&filledList(*form)));
    for (auto _ : state) benchmark::DoNotOptimize(qm::myClassStartup().form_listbox选择项(list, 1));
}
BENCHMARK(BM_FormListboxSelection)->Unit(benchmark::kMicrosecond);

void BM_ListTextsIntoVector(benchmark::State& state) {
    auto form = qm::window::环境配置::create();
    const qm::window::Control& list = filledList(*form);
    for (auto _ : state) {
        std::vector<vb::String> texts;
        texts.reserve(size_t(list.listCount()));
        for (int32_t i = 0; i < list.listCount(); ++i) texts.push_back(list.list(i));
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_ListTextsIntoVector)->Unit(benchmark::kMicrosecond);

}  // namespace
