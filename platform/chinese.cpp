/*
 * Checks whether this system's Chinese mapping actually changes a known traditional character.
 */
#include "platform/chinese.h"

namespace platform {

bool chineseMappingAvailable() { return toSimplifiedChinese(u"國") == u"国"; }

}  // namespace platform
