// The assistant's one browser driver, `cd`: late bound, Nothing until a session routine
// attaches one. Each attach puts a fresh driver here and drops the old one; the page code
// reaches the browser only through it.
#pragma once

#include "runtime/variant.h"

namespace qm {

vb::Variant& cd();

}  // namespace qm
