#include "lib/files/kj_files.h"

#include <vector>

#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/keyed/my_hash_table.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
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

vb::Variant FilterRowsByKeys(vb::Variant& data, const vb::Variant& filter, int16_t keyColumn, int16_t matchMode,
                             int16_t returnMode, bool negate, int32_t engine, int32_t offset) {
    vb::resume([&] {
        if (vb::TypeName(data) == u"Range") data = data.objectPtr()->invoke(u"Value", vb::CallKind::Get, {});
    });
    if (matchMode >= 19 && matchMode % 10 == 9) {
        matchMode = int16_t(matchMode / 10);
        negate = true;
    }
    vb::Variant result;
    const int16_t dims = myArray().arr_is_1维or2维(data);
    if (dims == 1) {
        result = MatchRowIndexes(data, filter, matchMode, offset, negate, 1);
    } else {
        if (matchMode == 21) engine = 2;
        vb::resume([&] {
            if (engine == 1) {
                int32_t no1 = 0;
                vb::Array pair(vb::vbVariant, {vb::Bound{1, 2}});
                pair.set(1, myHashTable().newHash(data, vb::Variant::missing(), vb::Variant(int32_t(keyColumn)),
                                                  vb::Variant(int32_t(2)), 3, no1, 1, 1, 1, matchMode, u",",
                                                  vb::TextOf(filter), u"", u"", 0, negate));
                pair.set(2, myHashTable().arrIndex);
                result = pair;
            } else {
                vb::Variant arg = filter;
                const vb::String text = vb::TextOf(filter);
                int16_t count = 0;
                vb::resume([&] { count = vb::IsNumeric(filter) ? vb::CInt(filter) : 0; });
                result = myArray().myFilter函数_筛选过滤数组(data, keyColumn, arg, text, count, matchMode, 1, negate, 1);
            }
        });
        if (offset != 0 && result.isArray()) {
            vb::resume([&] {
                vb::Variant positions = result.array().get(2);
                if (!positions.isArray()) return;
                vb::Array& p = positions.arrayMut();
                for (size_t k = 0; k < p.size(); ++k)
                    p.setLinear(k, vb::Variant(vb::CDbl(p.getLinear(k)) + offset));
                result.arrayMut().set(2, positions);
            });
        }
    }
    if (returnMode == 1) return result;
    vb::resume([&] { data = result.array().get(1); });
    return {};
}

}  // namespace qm::kj
