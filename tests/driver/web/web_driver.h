// The browser the web driver runs the page in, for checks only a browser can make (its accessibility
// tree).
#pragma once

#include "tests/driver/web/cdp.h"

namespace zoddle::testing {

Chromium& webBrowser();

}  // namespace zoddle::testing
