#include "lib/files/kj_files.h"

#include <vector>

#include "lib/condition/my_class_condition.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace qm::kj {

namespace {

vb::Variant pairOf(std::vector<vb::Variant> values, std::vector<vb::Variant> positions) {
    vb::Array pair(vb::vbVariant, {vb::Bound{1, 2}});
    if (!values.empty()) {
        pair.set(1, vb::Array::vector(std::move(values)));
        pair.set(2, vb::Array::vector(std::move(positions)));
    }
    return pair;
}

}  // namespace

vb::Variant MatchRowIndexes(const vb::Variant& list, const vb::Variant& filter, int16_t matchMode,
                            int32_t offset, bool negate, int32_t engineMode) {
    int32_t n = -1;
    try {
        n = vb::UBound(list);
    } catch (const vb::Error&) {
    }
    std::vector<vb::Variant> values, positions;
    auto matches = [&](const vb::Variant& element, const vb::Variant& piece, int16_t mode, int32_t i) {
        const vb::Variant answer = myClassCondition().is_True_文本与参数判断(element, piece, mode, 3, u",", 2, 1, i,
                                                                       false, engineMode);
        const bool yes = answer.isString() && answer.str() == u"True";
        return negate ? !yes : yes;
    };
    const vb::String filterText = vb::TextOf(filter);
    if (matchMode == 21 && !filter.isArray() && filterText.find(u',') != vb::String::npos) {
        std::vector<bool> taken(size_t(n + 1), false);
        const vb::Array pieces = vb::Split(filterText, u",");
        for (int32_t p = pieces.lbound(); p <= pieces.ubound(); ++p) {
            const vb::Variant piece = pieces.get(p);
            for (int32_t i = 0; i <= n; ++i) {
                try {
                    const vb::Variant element = list.array().get(i);
                    if (!taken[size_t(i)] && matches(element, piece, 2, i)) {
                        taken[size_t(i)] = true;
                        values.push_back(element);
                        positions.push_back(vb::Variant(int32_t(i + offset)));
                    }
                } catch (const vb::Error&) {
                }
            }
        }
        return pairOf(std::move(values), std::move(positions));
    }
    if (matchMode == 21) matchMode = 2;
    for (int32_t i = 0; i <= n; ++i) {
        try {
            const vb::Variant element = list.array().get(i);
            if (matches(element, filter, matchMode, i)) {
                values.push_back(element);
                positions.push_back(vb::Variant(int32_t(i + offset)));
            }
        } catch (const vb::Error&) {
        }
    }
    return pairOf(std::move(values), std::move(positions));
}

}  // namespace qm::kj
