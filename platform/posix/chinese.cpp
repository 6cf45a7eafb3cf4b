// chinese.h on Linux: ICU's Traditional-Simplified transliterators; whether a mapping is
// there at all is asked in chinese.cpp.
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

#include "platform/chinese.h"

namespace platform {

namespace {

// One transliterator per direction, built on first use (building one reads ICU's rules and
// takes milliseconds); the mutex keeps its use by several threads apart.
vb::String transliterate(vb::StringView text, const char* id) {
    struct Slot {
        std::once_flag once;
        std::unique_ptr<icu::Transliterator> t;
        std::mutex use;
    };
    static Slot toSimplified, toTraditional;
    const bool simplified = id[0] == 'T';
    Slot& slot = simplified ? toSimplified : toTraditional;
    std::call_once(slot.once, [&] {
        UErrorCode status = U_ZERO_ERROR;
        slot.t.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
        if (U_FAILURE(status)) slot.t.reset();
    });
    if (!slot.t) return vb::String(text);
    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
    {
        std::lock_guard<std::mutex> lock(slot.use);
        slot.t->transliterate(u);
    }
    return vb::String(reinterpret_cast<const char16_t*>(u.getBuffer()), size_t(u.length()));
}

}  // namespace

vb::String toSimplifiedChinese(vb::StringView text) {
    return transliterate(text, "Traditional-Simplified");
}

vb::String toTraditionalChinese(vb::StringView text) {
    return transliterate(text, "Simplified-Traditional");
}

}  // namespace platform
