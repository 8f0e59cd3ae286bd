#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace nattern {

// A name in the listing's form: the name part padded to 8, "." or a blank, the extension padded
// to 3. A name that does not fit 8 plus 3 is shown whole, padded to fill 13-column cells.
std::string ListingEntry(const std::string& name);

// The regular files that a mask (with an optional drive and directory) matches, sorted.
// Throws Failure: 53 when nothing matches.
std::vector<std::string> FindMatchingFiles(const std::string& mask);

// Writes the matching names six to a row; throws Failure as FindMatchingFiles.
void WriteDirectoryListing(console::Console& con, const std::string& mask);

}  // namespace nattern
