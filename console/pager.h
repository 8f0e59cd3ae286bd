#pragma once

#include <string>
#include <string_view>

#include "console/console_device.h"

namespace console {

// The pager that LPT1=pager shows reports in: the PAGER setting, else "less -S", so that a
// line of 132 columns scrolls sideways instead of folding.
std::string PagerCommand();

// A printed report as a pager shows it: UTF-8 lines ending in LF, without the form feeds.
std::string PagerText(std::string_view printed);

// Shows the printed report in the pager on the whole terminal, which the device lends it; the
// device's screen comes back as it was. "" when the pager ran, else why it could not.
std::string ShowInPager(ConsoleDevice& device, std::string_view printed);

}  // namespace console
