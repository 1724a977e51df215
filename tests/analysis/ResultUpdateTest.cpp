#include "AnalysisFixture.h"
#include "demo/DocumentGenerator.h"

#include <QRegularExpression>

using documents::balance;
using documents::currentAccounts;
using tools::DocumentOptions;

namespace {

// Every result row with every field, in a canonical order: the rows kept up to date by the
// imports must be exactly those a fresh read of the table gives.
QStringList dump(const presentation::ResultSet& set)
{
    static const QRegularExpression trailingBlanks(QStringLiteral(" +$"));
    QStringList rows;
    for (int r = 0; r < set.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < set.fields().size(); ++c)
            // Texts equal but for trailing blanks are one key, shown as either of them.
            cells << (set.isNull(r, c) ? QStringLiteral("<null>")
                                       : set.displayText(r, c).remove(trailingBlanks));
        rows << cells.join(u'|');
    }
    rows.sort();
    return rows;
}

template <const analysis::AnalysisDescription& (*Describe)()>
struct Incremental : AnalysisFixture<Describe> {
    // Imports and compares the rows kept up to date with a fresh read.
    void step(const QString& name, const QByteArray& text, int slot = 1)
    {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(this->import(name, text, slot));
        analysis::Analysis fresh(Describe(), *this->dm, *this->intake);
        fresh.reopen();
        EXPECT_EQ(dump(this->analysis->CdsCompara()), dump(fresh.CdsCompara()));
        EXPECT_GT(fresh.CdsCompara().rowCount(), 0);
    }
};

using LedgerUpdate = Incremental<analysis::ledgerAnalysis>;
using CurrentAccountUpdate = Incremental<analysis::currentAccountAnalysis>;
using SameMonthUpdate = Incremental<analysis::sameMonthAnalysis>;

QByteArray generated(DocumentOptions::Kind kind, int month, int records,
                     std::vector<int> missing = {}, std::vector<int> shifted = {})
{
    DocumentOptions o;
    o.kind = kind;
    o.month = month;
    o.records = records;
    o.missingKeys = std::move(missing);
    o.discontinuities = std::move(shifted);
    return tools::generateDocument(o);
}

} // namespace

TEST_F(LedgerUpdate, RowsKeptUpToDateEqualAFreshRead)
{
    step("jan.xml", generated(DocumentOptions::Ledger, 1, 12, {3}));
    step("fev.xml", generated(DocumentOptions::Ledger, 2, 12, {}, {4}));
    step("fev-menos.xml", generated(DocumentOptions::Ledger, 2, 12, {5, 6}));
    step("jan-again.xml", generated(DocumentOptions::Ledger, 1, 10));
    step("13.xml", generated(DocumentOptions::Ledger, 13, 12, {1}));
}

TEST_F(CurrentAccountUpdate, RowsKeptUpToDateEqualAFreshRead)
{
    step("jan.xml", generated(DocumentOptions::CurrentAccount, 1, 16, {2}, {}));
    step("fev.xml", generated(DocumentOptions::CurrentAccount, 2, 16, {}, {7}));
    // A key stored only in March disappears when March comes again without it; two records of
    // one key are summed.
    step("mar.xml",
         currentAccounts("3", {balance("01", "1.00", "2.00"), balance("01", "3.00", "4.00"),
                               balance("02", "5.00", "5.00")}));
    step("mar-again.xml", currentAccounts("3", {balance("01", "2.00", "2.00")}));
    // A comment after a record's last field leaves blanks at the end of its current account:
    // the same key as the record without them.
    QByteArray commented =
        currentAccounts("3", {balance("01", "1.00", "2.00"), balance("01", "3.00", "4.00")});
    commented.insert(commented.lastIndexOf("</FonteRecursos>") + 16, "<!-- revisto -->");
    step("mar-commented.xml", commented);
    step("fev-empty.xml", currentAccounts("2", {}));
    step("14.xml", generated(DocumentOptions::CurrentAccount, 14, 16, {3}));
}

TEST_F(SameMonthUpdate, RowsKeptUpToDateEqualAFreshRead)
{
    step("1.xml", generated(DocumentOptions::CurrentAccount, 3, 12, {4}), 1);
    step("2.xml", generated(DocumentOptions::CurrentAccount, 3, 12, {5}, {6}), 2);
    step("1-again.xml",
         currentAccounts("3", {balance("01", "9.00", "9.00"), balance("01", "8.00", "8.00")}), 1);
}
