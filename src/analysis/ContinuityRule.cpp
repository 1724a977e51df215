/*
 * Checks each result row to see whether every nonzero initial balance carries on from the final
 * balance of the latest earlier month that holds the row's key, and writes the outcome into the
 * row's SITUACAO and DESCSITUACAO fields. Both variants walk the months the same way. VariantTexts
 * holds what differs between them: wording, field widths and whether a matching month clears an
 * earlier finding. bind looks up the balance columns once and returns a per-record callback. That
 * callback fills a MonthBalances, runs a fresh Evaluation and stores the resulting Situation.
 */
#include "analysis/ContinuityRule.h"

#include "presentation/ResultSet.h"

namespace analysis {

namespace {

// clearOnEqual decides whether an earlier month whose final balance matches wipes a finding left
// by a lower later month; only the current-account variant sets it.
struct VariantTexts {
    QString later13;
    QString earlier13;
    QString later14;
    QString notFound13And14;
    bool clearOnEqual;
    int situacaoWidth;
    int descSituacaoWidth;
};

// Returns a reference to a function-local static, so Evaluation can safely hold it as a reference
// for the whole walk.
const VariantTexts& textsOf(ContinuityVariant variant)
{
    static const VariantTexts ledger{
        QStringLiteral("FINAL_13"),
        QStringLiteral("FINALPARCIAL"),
        QStringLiteral("FINAL_14"),
        QStringLiteral("SALDO INICIAL DE DEZEMBRO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES "
                       "ANTERIORES"),
        false,
        20,
        255};
    static const VariantTexts currentAccount{
        QStringLiteral("ENCERRAMENTO_PARCIAL"),
        QStringLiteral("ENCERRAMENTO_PARCIAL"),
        QStringLiteral("ENCERRAMENTO_FINAL"),
        QStringLiteral("SALDO INICIAL DO ENCERRAMENTO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES "
                       "ANTERIORES"),
        true,
        2,
        588};
    return variant == ContinuityVariant::Ledger ? ledger : currentAccount;
}

// Months 1 to 12 as the later month; month 11 is "MOVEMBRO" only as the earlier month.
const QString calendar[12] = {
    QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
    QStringLiteral("ABRIL"),   QStringLiteral("MAIO"),      QStringLiteral("JUNHO"),
    QStringLiteral("JULHO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SETEMBRO"),
    QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"),  QStringLiteral("DEZEMBRO"),
};

QString laterName(const VariantTexts& v, int month)
{
    return month == 13 ? v.later13 : month == 14 ? v.later14 : calendar[month - 1];
}

// Only months 1 to 13 arrive here, because the earlier month is at most one below the later month
// 14; for current accounts earlier13 is the same text as later13.
QString earlierName(const VariantTexts& v, int month)
{
    return month == 11   ? QStringLiteral("MOVEMBRO")
           : month == 13 ? v.earlier13
                         : calendar[month - 1];
}

// For later month 5 this builds "SALDO INICIAL DE MAIO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES
// ANTERIORES". February names January alone, since January is the only month before it, and both
// closings share one text.
QString notFoundText(const VariantTexts& v, int later)
{
    if (later == 2)
        return QStringLiteral("SALDO INICIAL DE FEVEREIRO DIFERENTE DE ZERO E NÃO ENCONTRADO "
                              "SALDO FINAL EM JANEIRO");
    if (later >= 13)
        return v.notFound13And14;
    return QStringLiteral("SALDO INICIAL DE ") + laterName(v, later) +
           QStringLiteral(" DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES ANTERIORES");
}

// One row's evaluation; its outputs start empty.
class Evaluation {
public:
    Evaluation(const VariantTexts& v, const MonthBalances& row) : v_(v), row_(row) {}

    Situation run()
    {
        // Month 1 is never checked because it has no earlier month. out_ is rewritten as the
        // months climb. Example: in the ledger, March's initial differs from February's final and
        // April matches March, so the row keeps the March difference. For current accounts,
        // April's match clears it.
        for (int later = 2; later <= 14; ++later) {
            const data::Amount& initial = row_.initial[later - 1];
            // Zero is tested exactly; a zero initial balance is never compared.
            if (initial.isEmpty() || initial.isZero())
                continue;
            bool found = false;
            // Stops at the nearest month that holds the key and skips months without it; with
            // month 4 absent, May's initial is compared with March's final.
            for (int earlier = later - 1; earlier >= 1 && !found; --earlier)
                found =
                    COMPARA_SALDO(earlier, earlierName(v_, earlier), later, laterName(v_, later));
            // Every earlier month lacked the key, so this nonzero initial balance has nothing to
            // carry on from.
            if (!found)
                out_ = {kNotFound, notFoundText(v_, later)};
        }
        return out_;
    }

private:
    // The earlier-month comparison: false when the earlier month lacks the key, which only
    // its initial balance tells; otherwise true, marking the row when the balances differ.
    bool COMPARA_SALDO(int earlier, const QString& earlierName, int later, const QString& laterName)
    {
        // Presence is judged by the earlier month's initial balance only, even when its final
        // balance is empty.
        if (row_.initial[earlier - 1].isEmpty())
            return false;
        // An empty final balance is unequal to any present initial balance.
        if (row_.final[earlier - 1] != row_.initial[later - 1])
            out_ = {kDifference, QStringLiteral("SALDO FINAL DE ") + earlierName +
                                     QStringLiteral(" DIFERENTE DO SALDO INICIAL DE ") + laterName};
        else if (v_.clearOnEqual)
            out_ = {};
        return true;
    }

    const VariantTexts& v_;
    const MonthBalances& row_;
    Situation out_;
};

} // namespace

Situation ContinuityRule::evaluate(const MonthBalances& row) const
{
    return Evaluation(textsOf(variant_), row).run();
}

QList<presentation::Field> ContinuityRule::fields() const
{
    const VariantTexts& v = textsOf(variant_);
    using presentation::Field;
    return {Field::text(QStringLiteral("SITUACAO"), v.situacaoWidth, Field::Calculated),
            Field::text(QStringLiteral("DESCSITUACAO"), v.descSituacaoWidth, Field::Calculated)};
}

presentation::ResultSet::CalcFields ContinuityRule::bind(const presentation::ResultSet& set) const
{
    // The column indices are looked up once, here, and captured by value, so each record is then
    // read by index alone.
    std::array<int, 14> initial{}, final{};
    for (int m = 1; m <= 14; ++m) {
        initial[m - 1] = set.fieldIndex(QStringLiteral("SALDOINICIAL") + QString::number(m));
        final[m - 1] = set.fieldIndex(QStringLiteral("SALDOFINAL") + QString::number(m));
    }
    const int code = set.fieldIndex(QStringLiteral("SITUACAO"));
    const int description = set.fieldIndex(QStringLiteral("DESCSITUACAO"));
    // The callback captures this, so the rule must outlive the CalcFields it returns.
    return [this, initial, final, code, description](presentation::Record& row) {
        MonthBalances balances;
        for (int i = 0; i < 14; ++i) {
            balances.initial[i] = row.amount(initial[i]);
            balances.final[i] = row.amount(final[i]);
        }
        const Situation s = evaluate(balances);
        row.setValue(code, s.code);
        row.setValue(description, s.description);
    };
}

} // namespace analysis
