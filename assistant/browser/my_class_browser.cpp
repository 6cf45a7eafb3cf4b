#include "assistant/browser/my_class_browser.h"

#include "assistant/browser/field_id_lists.h"
#include "assistant/browser/my_html_browser.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// Adds unless the key is there: the first pair of a repeated key wins.
void addFirst(vb::Dictionary& d, const vb::String& key, const vb::String& item) {
    const vb::Variant k(key);
    if (!d.exists(k)) d.add(k, vb::Variant(item));
}

// The section of the declaration query form the page shows: the advanced form (12) when the
// page says so, the basic one (11) otherwise, also when it cannot be asked.
int32_t queryFormShown() {
    vb::Variant ocd = vb::Variant::nothing();
    const bool advanced = vb::valueOr(
        [&] {
            const vb::Variant shown = myHTMLBrowser().is报关数据查询基本or高级界面(ocd);
            return vb::TextOf(shown) == u"高级查询";
        },
        false);
    return advanced ? 12 : 11;
}

}  // namespace

vb::Variant MyClassBrowser::create_dict_单一各版块中文名称及id(int16_t section, int16_t direction, int16_t kind,
                                                            vb::StringView text_传入格式, int16_t hash, int16_t No,
                                                            int16_t scope) {
    vb::Ref<vb::Dictionary> dict =
        vb::Dictionary::create(kind == 1 ? vb::CompareMethod::Text : vb::CompareMethod::Binary);
    const FieldIdList chosen =
        section <= 0 ? expressFieldIdList(No) : fieldIdList(section == 14 ? queryFormShown() : section);
    const vb::StringView formId = chosen.formId;
    const vb::StringView list = text_传入格式.empty() ? chosen.pairs : text_传入格式;

    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(u',', start);
        if (end == vb::StringView::npos) end = list.size();
        const vb::StringView entry = list.substr(start, end - start);
        start = end + 1;
        // Caption and id are the first two parts between colons; anything after a second
        // colon is not part of the id.
        const size_t colon = entry.find(u':');
        if (colon == vb::StringView::npos) continue;
        const vb::String caption(entry.substr(0, colon));
        vb::String id(entry.substr(colon + 1, entry.find(u':', colon + 1) - colon - 1));
        if (hash == 1) id = u"#" + id;
        if (scope == 1) id = u"#" + vb::String(formId) + u" " + id;
        switch (direction) {
            case 1: addFirst(*dict, caption, id); break;
            case 2: addFirst(*dict, id, caption); break;
            case 3:
                addFirst(*dict, caption, id);
                addFirst(*dict, id, caption);
                break;
            case 4: addFirst(*dict, id, u""); break;
            default: break;
        }
    }
    addFirst(*dict, u"id", vb::String(formId));
    return vb::Variant(std::move(dict));
}

MyClassBrowser& myClassBrowser() {
    static MyClassBrowser instance;
    return instance;
}

}  // namespace qm
