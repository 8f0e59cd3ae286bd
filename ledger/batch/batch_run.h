#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ledger::batch {

inline constexpr int kBatchFailed = 1;
inline constexpr int kBatchUsage = 2;

// A --print or --export command line (the arguments after the program name), run to its end:
// the exit status. What it makes goes to `out` (the report for "-", the export); a failure is
// one line on `err`, naming the company and the file. Nothing of the company is changed.
int RunBatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace ledger::batch
