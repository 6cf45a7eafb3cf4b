// The built-in rows of the settings table (settings.h reads them).
#pragma once

#include <span>

#include "lib/settings/settings.h"

namespace qm::settings {

std::span<const SettingRow> builtInRows();

}  // namespace qm::settings
