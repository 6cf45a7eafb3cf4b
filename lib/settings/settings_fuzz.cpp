// Feeds any bytes to the settings reader as a settings file's content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr qm::settings::SettingRow rows[] = {
        {u"StorageEndpointHost", u"obs.example.com"},
        {u"Secret", u"s", true},
    };
    const bool ownerOnly = size > 0 && (data[0] & 1);
    qm::settings::readSettingsText(std::string_view(reinterpret_cast<const char*>(data), size), rows, ownerOnly);
    return 0;
}
