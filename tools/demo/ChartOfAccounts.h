#pragma once

#include <QString>
#include <vector>

namespace tools {

struct Account {
    QString code;  // nine digits: class, group, subgroup, title, subtitle, item (2), subitem (2)
    QString title; // upper case, at most 90 characters (the width of the chart's title column)
};

// A public-sector chart of accounts in the style the audit court publishes, sorted by code.
// Always the same list, so demo databases and generated documents agree on every code.
const std::vector<Account>& chartOfAccounts();

// The same chart with each item account detailed into numbered subitems, about 5,000 accounts
// as a municipality's full chart has them; sorted by code, every account of the short chart
// included. The demo database holds this one.
const std::vector<Account>& fullChartOfAccounts();

} // namespace tools
