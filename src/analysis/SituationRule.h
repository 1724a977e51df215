#pragma once

#include "presentation/Field.h"
#include "presentation/ResultSet.h"

#include <QList>

namespace analysis {

// The codes the rules mark rows with: a difference, an initial balance never seen before.
inline const QString kDifference = QStringLiteral("DF");
inline const QString kNotFound = QStringLiteral("NE");

// SITUACAO (a code or empty) and DESCSITUACAO.
struct Situation {
    QString code;
    QString description;
    friend bool operator==(const Situation&, const Situation&) = default;
};

// How an analysis marks each row of its result set: the calculated fields SITUACAO and
// DESCSITUACAO, computed from the row's balances whenever the row is loaded or edited.
class SituationRule {
public:
    virtual ~SituationRule() = default;
    // SITUACAO and DESCSITUACAO as calculated fields, as wide as this analysis keeps them.
    virtual QList<presentation::Field> fields() const = 0;
    // The calculated-fields step for this result set, its columns looked up once here.
    virtual presentation::ResultSet::CalcFields bind(const presentation::ResultSet& set) const = 0;
};

} // namespace analysis
