/*
 * Tests the continuity rule, which compares a row's initial balance in each month with the final
 * balance of the latest earlier month present, in its ledger and current-account variants. The
 * first test feeds hand-built MonthBalances to evaluate() and expects a code and a description
 * from each variant. The second binds the rule to a result set and reads the two fields it
 * calculates as rows load. The helpers fill months 1 to 14 and turn a null text into an empty
 * Amount, the NULL of a missing month.
 */
#include "analysis/ContinuityRule.h"

#include "presentation/ResultSet.h"

#include <gtest/gtest.h>

using analysis::ContinuityRule;
using analysis::ContinuityVariant;
using analysis::MonthBalances;
using analysis::Situation;

namespace {

// One month of a row; a month left out of the list keeps both balances empty.
struct Month {
    int month;
    const char* initial; // nullptr: NULL
    const char* final;
};

data::Amount amount(const char* text)
{
    return text ? *data::Amount::parse(QString::fromLatin1(text)) : data::Amount();
}

MonthBalances balances(std::initializer_list<Month> months)
{
    MonthBalances b;
    for (const Month& m : months) {
        // Months are 1-based in the cases and 0-based in the arrays, so months 13 and 14 land at
        // indexes 12 and 13.
        b.initial[m.month - 1] = amount(m.initial);
        b.final[m.month - 1] = amount(m.final);
    }
    return b;
}

// The DF description names the earlier month first, then the later one.
Situation df(const QString& earlier, const QString& later)
{
    return {"DF", "SALDO FINAL DE " + earlier + " DIFERENTE DO SALDO INICIAL DE " + later};
}

Situation ne(const QString& text)
{
    return {"NE", text};
}

const QString neLedger13And14 =
    "SALDO INICIAL DE DEZEMBRO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES ANTERIORES";
const QString neCurrent13And14 =
    "SALDO INICIAL DO ENCERRAMENTO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES ANTERIORES";

} // namespace

TEST(ContinuityRule, MarksRowsInBothWindows)
{
    struct Case {
        const char* name;
        MonthBalances row;
        Situation ledger;
        Situation current;
    };
    // In "gap Jan->Apr equal", January ends at 100.00 and April starts at 100.00 with February and
    // March absent, so nothing is found. In "differences in March and June", February's 2.00 ≠
    // March's 3.00 and May's 5.00 ≠ June's 6.00, and only the later pair is named. A month whose
    // initial balance is NULL counts as absent, whatever its final balance.
    const Case cases[] = {
        {"present only in month 1", balances({{1, "250.00", "300.00"}}), {}, {}},
        {"cent of difference Jan->Feb", balances({{1, "0.00", "100.00"}, {2, "100.01", "100.01"}}),
         df("JANEIRO", "FEVEREIRO"), df("JANEIRO", "FEVEREIRO")},
        {"gap Jan->Apr differs", balances({{1, "0.00", "100.00"}, {4, "90.00", "90.00"}}),
         df("JANEIRO", "ABRIL"), df("JANEIRO", "ABRIL")},
        {"gap Jan->Apr equal", balances({{1, "0.00", "100.00"}, {4, "100.00", "7.00"}}), {}, {}},
        {"month without initial balance is absent even with a final balance",
         balances({{1, "0.00", "100.00"}, {2, nullptr, "999.00"}, {3, "100.00", "1.00"}}),
         {},
         {}},
        {"zero initial balance is never compared",
         balances({{3, "0.00", "500.00"}, {4, "0.00", "0.00"}}),
         {},
         {}},
        {"empty earlier final balance differs",
         balances({{1, "5.00", nullptr}, {2, "5.00", "5.00"}}), df("JANEIRO", "FEVEREIRO"),
         df("JANEIRO", "FEVEREIRO")},
        {"natures ignored: equal amounts",
         balances({{1, "0.00", "100.00"}, {2, "100.00", "0"}}),
         {},
         {}},
        {"first present in May", balances({{5, "10.00", "10.00"}}),
         ne("SALDO INICIAL DE MAIO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES ANTERIORES"),
         ne("SALDO INICIAL DE MAIO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES ANTERIORES")},
        {"first present in March", balances({{3, "-1.00", "10.00"}}),
         ne("SALDO INICIAL DE MARÇO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES ANTERIORES"),
         ne("SALDO INICIAL DE MARÇO DIFERENTE DE ZERO E NÃO ENCONTRADO EM MESES ANTERIORES")},
        {"first present in February", balances({{2, "10.00", "10.00"}}),
         ne("SALDO INICIAL DE FEVEREIRO DIFERENTE DE ZERO E NÃO ENCONTRADO SALDO FINAL EM "
            "JANEIRO"),
         ne("SALDO INICIAL DE FEVEREIRO DIFERENTE DE ZERO E NÃO ENCONTRADO SALDO FINAL EM "
            "JANEIRO")},
        {"first present in 13", balances({{13, "1.00", "1.00"}}), ne(neLedger13And14),
         ne(neCurrent13And14)},
        {"first present in 14", balances({{14, "1.00", "1.00"}}), ne(neLedger13And14),
         ne(neCurrent13And14)},
        {"Oct->Nov", balances({{10, "0.00", "1.00"}, {11, "2.00", "2.00"}}),
         df("OUTUBRO", "NOVEMBRO"), df("OUTUBRO", "NOVEMBRO")},
        {"Nov->Dec", balances({{11, "0.00", "1.00"}, {12, "2.00", "2.00"}}),
         df("MOVEMBRO", "DEZEMBRO"), df("MOVEMBRO", "DEZEMBRO")},
        {"Nov->13 across a missing December", balances({{11, "0.00", "1.00"}, {13, "2.00", "2"}}),
         df("MOVEMBRO", "FINAL_13"), df("MOVEMBRO", "ENCERRAMENTO_PARCIAL")},
        {"13->14", balances({{13, "0.00", "1.00"}, {14, "2.00", "2.00"}}),
         df("FINALPARCIAL", "FINAL_14"), df("ENCERRAMENTO_PARCIAL", "ENCERRAMENTO_FINAL")},
        {"differences in March and June name June",
         balances({{1, "0.00", "1.00"},
                   {2, "1.00", "2.00"},
                   {3, "3.00", "3.00"},
                   {4, "3.00", "4.00"},
                   {5, "4.00", "5.00"},
                   {6, "6.00", "6.00"}}),
         df("MAIO", "JUNHO"), df("MAIO", "JUNHO")},
        {"March differs, April equal: ledger keeps, current clears",
         balances({{2, "0.00", "1.00"}, {3, "2.00", "3.00"}, {4, "3.00", "3.00"}}),
         df("FEVEREIRO", "MARÇO"),
         {}},
        {"not found, then equal: ledger keeps, current clears",
         balances({{2, "1.00", "3.00"}, {3, "3.00", "3.00"}}),
         ne("SALDO INICIAL DE FEVEREIRO DIFERENTE DE ZERO E NÃO ENCONTRADO SALDO FINAL EM "
            "JANEIRO"),
         {}},
        {"not found, then a difference", balances({{4, "1.00", "3.00"}, {7, "4.00", "4.00"}}),
         df("ABRIL", "JULHO"), df("ABRIL", "JULHO")},
    };
    // The variants differ in two ways the cases show. After a DF or NE, a later equal month clears
    // the current-account result but not the ledger's. Months 13 and 14 also carry different names
    // in each variant.
    const ContinuityRule ledger(ContinuityVariant::Ledger);
    const ContinuityRule current(ContinuityVariant::CurrentAccount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Situation l = ledger.evaluate(c.row);
        EXPECT_EQ(l.code, c.ledger.code);
        EXPECT_EQ(l.description, c.ledger.description);
        const Situation a = current.evaluate(c.row);
        EXPECT_EQ(a.code, c.current.code);
        EXPECT_EQ(a.description, c.current.description);
    }
}

// The rule as the result set runs it while loading: balances read by field name, outputs
// written to the two calculated fields with the window's widths.
TEST(ContinuityRule, CalculatesTheFieldsOfLoadedRows)
{
    // Both variants run over the same layout; only the calculated fields' widths and the 13-to-14
    // names differ.
    for (const auto variant : {ContinuityVariant::Ledger, ContinuityVariant::CurrentAccount}) {
        const ContinuityRule rule(variant);
        using presentation::Field;
        // CONTA plus three amounts per month, 43 fields in all. Month m's initial, credit and
        // final sit at 1 + (m − 1) × 3 plus 0, 1 and 2. Only month 14's amounts are made without
        // the Formatted flag.
        QList<Field> fields{Field::text("CONTA", 20)};
        for (int m = 1; m <= 14; ++m) {
            for (const char* prefix : {"SALDOINICIAL", "MOVIMENTOCREDITO", "SALDOFINAL"})
                fields.append(
                    Field::amount(prefix + QString::number(m), m < 14 ? Field::Formatted : 0));
        }
        // The rule's SITUACAO and DESCSITUACAO follow the stored fields, sized per variant as
        // checked at the end.
        fields += rule.fields();
        presentation::ResultSet set(fields);
        // bind() ties the rule to this set's field indexes, and the set runs it for each row
        // load() brings in.
        set.setCalcFields(rule.bind(set));

        QVariantList row(1 + 14 * 3);
        row[0] = QString("1111");
        const auto put = [&row](int month, int offset, qint64 cents) {
            row[1 + (month - 1) * 3 + offset] = QVariant::fromValue(data::Amount::fromCents(cents));
        };
        // Month 13's final sits at 1 + 12 × 3 + 2 = 39 with 5.00, and month 14's initial at 40
        // with 6.00, so 13 → 14 differs. Month 13's initial is a present zero, so month 13 raises
        // no NE.
        put(13, 0, 0);   // SALDOINICIAL13: present, zero
        put(13, 2, 500); // SALDOFINAL13
        put(14, 0, 600); // SALDOINICIAL14
        // A row with only its account set has no month present, so both calculated fields stay
        // empty.
        QVariantList quiet(1 + 14 * 3);
        quiet[0] = QString("2222");
        set.load({row, quiet});

        const bool ledger = variant == ContinuityVariant::Ledger;
        EXPECT_EQ(set.value(0, "SITUACAO").toString(), "DF");
        EXPECT_EQ(set.value(0, "DESCSITUACAO").toString(),
                  ledger ? "SALDO FINAL DE FINALPARCIAL DIFERENTE DO SALDO INICIAL DE FINAL_14"
                         : "SALDO FINAL DE ENCERRAMENTO_PARCIAL DIFERENTE DO SALDO INICIAL DE "
                           "ENCERRAMENTO_FINAL");
        EXPECT_EQ(set.value(1, "SITUACAO").toString(), "");
        const int situacao = set.fieldIndex("SITUACAO");
        const int desc = set.fieldIndex("DESCSITUACAO");
        EXPECT_EQ(set.fields()[situacao].size, ledger ? 20 : 2);
        EXPECT_EQ(set.fields()[desc].size, ledger ? 255 : 588);
    }
}
