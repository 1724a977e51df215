#pragma once

#include "data/Amount.h"
#include "presentation/Field.h"

#include <QList>
#include <QString>
#include <array>

namespace presentation {
class Record;
}

namespace analysis {

// The balances of one result row, month m at index m - 1 (13 and 14 are the year-end
// closings). An empty amount is NULL: the row's key has no record that month.
struct MonthBalances {
    std::array<data::Amount, 14> initial; // SALDOINICIAL1..14
    std::array<data::Amount, 14> final;   // SALDOFINAL1..14
};

// SITUACAO ("DF", "NE" or empty) and DESCSITUACAO.
struct Situation {
    QString code;
    QString description;
    friend bool operator==(const Situation&, const Situation&) = default;
};

enum class ContinuityVariant { Ledger, CurrentAccount };

// Whether a row's balances run on from month to month: each nonzero initial balance must equal
// the final balance of the latest earlier month holding the key, and must have one at all.
class ContinuityRule {
public:
    explicit ContinuityRule(ContinuityVariant variant) : variant_(variant) {}

    Situation evaluate(const MonthBalances& row) const;

    // SITUACAO and DESCSITUACAO as calculated fields, as wide as this window keeps them.
    QList<presentation::Field> fields() const;
    // The calculated-fields step of the window's result set: reads SALDOINICIAL1..14 and
    // SALDOFINAL1..14, writes SITUACAO and DESCSITUACAO.
    void calcFields(presentation::Record& row) const;

private:
    ContinuityVariant variant_;
};

} // namespace analysis
