#pragma once

#include "presentation/ReportLayout.h"

namespace analysis {

// The printed reports of the three analysis windows, each a table of banded items: the client
// and logo on top of every page, a sky-blue bar where the group changes, and per result row
// its account, its balances and its finding line in red.
const presentation::ReportLayout& ledgerReport();         // grouped by ENTIDADE
const presentation::ReportLayout& currentAccountReport(); // grouped by TAG
const presentation::ReportLayout& sameMonthReport();      // grouped by TAG
const presentation::ReportLayout& balanceCheckReport();   // grouped by MES

} // namespace analysis
