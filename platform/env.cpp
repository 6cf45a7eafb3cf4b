/*
 * Gives VB's Environ, which is getEnv's value, or an empty string when the variable is unset.
 */
#include "platform/env.h"

namespace platform {

vb::String envOrEmpty(vb::StringView name) { return getEnv(name).value_or(vb::String()); }

}  // namespace platform
