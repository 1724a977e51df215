#include "intake/MonthlySums.h"

#include "intake/RecordSet.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

using data::Amount;
using intake::RecordSet;

namespace {

const QStringList keys{"ENTIDADE", "CONTACONTABIL", "NOME_CONPLA"};
const QStringList amounts{"SALDOINICIAL", "MOVIMENTOCREDITO", "MOVIMENTODEBITO", "SALDOFINAL"};

// The largest amount the court's schema allows: 16 digits.
const qint64 schemaMax = 9'999'999'999'999'999;

struct Row {
    QString account;
    qint64 final;
};

// The first overflowing row and field, "row:field", or empty.
QString overflowOf(const std::vector<Row>& rows)
{
    RecordSet set(intake::ledgerLayout());
    set.recreate();
    for (const Row& r : rows) {
        set.append();
        set.setText("ENTIDADE", "1");
        set.setText("CONTACONTABIL", r.account);
        set.setAmount("SALDOINICIAL", Amount::fromCents(1));
        set.setAmount("SALDOFINAL", Amount::fromCents(r.final));
        set.post();
    }
    const auto overflow = intake::firstSumOverflow(set, keys, amounts);
    return overflow ? QStringLiteral("%1:%2").arg(overflow->row).arg(overflow->field) : QString();
}

std::vector<Row> repeated(int count, const QString& account, qint64 final)
{
    return std::vector<Row>(std::size_t(count), Row{account, final});
}

std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// +value, -value, +value, ...: the sum never strays, but the positive values alone add up.
std::vector<Row> alternating(int count, const QString& account, qint64 value)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({account, i % 2 ? -value : value});
    return rows;
}

} // namespace

// 923 records of one account at the schema's maximum would make the database's sum fail on
// every later read; far fewer already leave NUMERIC(18,2).
TEST(MonthlySums, AKeysSumMustStayWithinTheColumn)
{
    const qint64 max = Amount::maxCents;
    const struct {
        std::vector<Row> rows;
        QString overflow;
    } cases[] = {
        {repeated(100, "111", schemaMax), ""},
        {repeated(101, "111", schemaMax), "100:SALDOFINAL"},
        {repeated(923, "111", schemaMax), "100:SALDOFINAL"},
        {repeated(101, "111", -schemaMax), "100:SALDOFINAL"},
        // Different accounts have sums of their own.
        {repeated(60, "111", schemaMax) + repeated(60, "112", schemaMax), ""},
        // The database ignores trailing blanks when it groups: so do the sums.
        {repeated(60, "111", schemaMax) + repeated(60, "111  ", schemaMax), "100:SALDOFINAL"},
        {{{"111", max}, {"111", 1}}, "1:SALDOFINAL"},
        {{{"111", max}, {"111", -max}, {"111", -max}}, ""},
        // Each partial sum stays small, but added in another order the positive ones alone
        // would overflow 64 bits.
        {alternating(18, "111", max), ""},
        {alternating(19, "111", max), "18:SALDOFINAL"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overflowOf(c.rows), c.overflow) << c.rows.size();
}

// Found once the document is gone: the refusal names the line of the row's record.
TEST(MonthlySums, TheRefusalNamesTheRecordsLine)
{
    RecordSet set(intake::ledgerLayout());
    set.recreate();
    for (const qint64 line : {2, 4}) {
        set.append();
        set.setAmount("SALDOFINAL", Amount::fromCents(schemaMax));
        set.setSource(line);
        set.post();
    }
    EXPECT_EQ(intake::sumOverflowMessage(set, {1, "SALDOFINAL", Amount::fromCents(schemaMax)}),
              "Valor inválido no registro da linha 4, campo SALDOFINAL: 99999999999999.99 (somado "
              "aos demais valores desse campo da mesma conta no mês, ultrapassa o limite de "
              "NUMERIC(18,2)).");
}
