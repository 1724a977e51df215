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

} // namespace tools
