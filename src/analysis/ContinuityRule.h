#pragma once

#include "analysis/SituationRule.h"
#include "data/Amount.h"

#include <array>

namespace analysis {

// The balances of one result row, month m at index m - 1 (13 and 14 are the year-end
// closings). An empty amount is NULL: the row's key has no record that month.
struct MonthBalances {
    std::array<data::Amount, 14> initial; // SALDOINICIAL1..14
    std::array<data::Amount, 14> final;   // SALDOFINAL1..14
};

enum class ContinuityVariant { Ledger, CurrentAccount };

// Whether a row's balances run on from month to month: each nonzero initial balance must equal
// the final balance of the latest earlier month holding the key, and must have one at all.
class ContinuityRule : public SituationRule {
public:
    explicit ContinuityRule(ContinuityVariant variant) : variant_(variant) {}

    Situation evaluate(const MonthBalances& row) const;

    QList<presentation::Field> fields() const override;
    // Reads SALDOINICIAL1..14 and SALDOFINAL1..14.
    presentation::ResultSet::CalcFields bind(const presentation::ResultSet& set) const override;

private:
    ContinuityVariant variant_;
};

} // namespace analysis
