#pragma once

#include "analysis/SituationRule.h"

namespace analysis {

// Two documents of one month side by side: slot 1's and slot 2's balances of a key are compared
// pair by pair, and the first pair that differs marks the row "DF" with its text. Amounts agree
// when they hold the same cents; an empty value agrees only with another empty one, so a key
// found in one document only differs at its initial balance.
class SameMonthRule : public SituationRule {
public:
    QList<presentation::Field> fields() const override;
    presentation::ResultSet::CalcFields bind(const presentation::ResultSet& set) const override;
};

} // namespace analysis
