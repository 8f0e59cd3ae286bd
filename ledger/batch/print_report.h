#pragma once

#include "ledger/batch/batch_request.h"
#include "ledger/batch/report_output.h"

namespace ledger::batch {

// Prints one report of the company on `output`, as the main menu prints it for the same
// period date, on a console that has no keyboard: nothing stops the report and nothing of it
// reaches a screen. Changes no file of the company. Throws BatchFailure, or the error that
// the screen's error handler would report.
void PrintReport(const BatchRequest& request, ReportOutput& output);

}  // namespace ledger::batch
