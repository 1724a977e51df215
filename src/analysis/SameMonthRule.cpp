/*
 * Builds the step that marks each row of a two-slot month comparison. kPairs fixes which slot-1
 * and slot-2 columns are compared and in what order. bind looks up every column index once and
 * captures them in a lambda. On each row the lambda walks the pairs and stops at the first that
 * disagrees, writing kDifference and that pair's text. A row whose pairs all agree is left
 * untouched by the step.
 */
#include "analysis/SameMonthRule.h"

namespace analysis {

namespace {

// The pairs in the order they are compared, each with the text of its difference.
struct ComparedPair {
    // bind appends the slot number, so SALDOINICIAL is read from SALDOINICIAL1 and SALDOINICIAL2.
    const char* column; // without its slot number
    const char* description;
};

// Only the first disagreeing pair is reported, so a row whose initial balance and debit both
// differ gets the initial-balance text.
constexpr ComparedPair kPairs[] = {
    {"SALDOINICIAL", "SALDO INICIAL DO XML 1 DIFERENTE DO SALDO INICIAL DO XML 2"},
    {"MOVIMENTODEBITO", "DEBITO DO XML 1 DIFERENTE DO DEBITO DO XML 2"},
    {"MOVIMENTOCREDITO", "CREDITO DO XML 1 DIFERENTE DO CREDITO DO XML 2"},
    {"SALDOFINAL", "SALDO FINAL DO XML 1 DIFERENTE DO SALDO FINAL DO XML 2"},
    {"NATFINAL", "NATUREZA FINAL DO XML 1 DIFERENTE DA NATUREZA FINAL DO XML 2"},
    {"NATINICIAL", "NATUREZA INICIAL DO XML 1 DIFERENTE DA NATUREZA INICIAL DO XML 2"},
};

// Amounts agree to the cent, texts exactly; NULL agrees only with NULL.
bool agree(const QVariant& a, const QVariant& b)
{
    // An invalid QVariant stands for NULL here: two NULLs agree, and NULL against any value
    // differs.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // Only a's type chooses the comparison; b is then read as an Amount as well.
    if (a.metaType() == QMetaType::fromType<data::Amount>())
        return a.value<data::Amount>() == b.value<data::Amount>();
    return a.toString() == b.toString();
}

} // namespace

QList<presentation::Field> SameMonthRule::fields() const
{
    using presentation::Field;
    return {Field::text(QStringLiteral("SITUACAO"), 2, Field::Calculated),
            Field::text(QStringLiteral("DESCSITUACAO"), 588, Field::Calculated)};
}

presentation::ResultSet::CalcFields SameMonthRule::bind(const presentation::ResultSet& set) const
{
    struct Columns {
        int first;
        int second;
        QString description;
    };
    QList<Columns> pairs;
    for (const ComparedPair& p : kPairs) {
        const QString column = QLatin1String(p.column);
        pairs.append({set.fieldIndex(column + u'1'), set.fieldIndex(column + u'2'),
                      QString::fromUtf8(p.description)});
    }
    const int code = set.fieldIndex(QStringLiteral("SITUACAO"));
    const int description = set.fieldIndex(QStringLiteral("DESCSITUACAO"));
    // The lambda holds copies of the indexes and texts, so each row costs no name lookups.
    return [pairs, code, description](presentation::Record& row) {
        for (const Columns& p : pairs) {
            if (!agree(row.value(p.first), row.value(p.second))) {
                row.setValue(code, kDifference);
                row.setValue(description, p.description);
                return;
            }
        }
    };
}

} // namespace analysis
