/*
 * Tests the Filter text builder and the ResultView over a loaded result set. They check how a
 * chain of conditions becomes text, how the view filters rows literally and only while its
 * filtered switch is on, how title clicks pick and toggle a sort, and how row rules and view
 * position colour the rows. The helpers column and colour read back what the view shows row by
 * row. ledger and currentAccount build filters shaped like two windows' search panels. Several
 * tests rely on call order: setFilter stores an expression that only takes effect after
 * setFiltered(true), and setIndexFieldNames clears the active sort.
 */
#include "presentation/ResultView.h"

#include "Rows.h"
#include "failures/Errors.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using presentation::Filter;
using presentation::ResultView;

namespace {

// Collects one field's displayed text for every row the view currently shows, in view order, so a
// single comparison checks both filtering and sorting; an empty view gives an empty list.
QStringList column(const ResultView& view, const QString& field)
{
    QStringList values;
    for (int r = 0; r < view.rowCount(); ++r)
        values << view.displayText(r, field);
    return values;
}

// Reads the given role from column 0 of a row and converts it to QColor; a role that holds no
// colour converts to an invalid QColor.
QColor colour(const ResultView& view, int row, int role)
{
    return view.index(row, 0).data(role).value<QColor>();
}

// A search as the ledger window's panel builds it: entity, account code, account name.
Filter ledger(const QString& entity, const QString& account, const QString& name)
{
    // The cases below show that a blank or all-space argument drops its condition and that values
    // are trimmed, so " 12 " becomes '12' and "1234 " becomes '1234%'.
    Filter f;
    f.equals("ENTIDADE", entity)
        .startsWith("CONTACONTABIL", account)
        .contains("NOME_CONPLA", name, Filter::Compare::Upper);
    return f;
}

// As the current-account window's: tag, account code, content of the tag, account name.
Filter currentAccount(const QString& tag, const QString& account, const QString& content,
                      const QString& name)
{
    Filter f;
    // Blanks::Keep on CORRENTE keeps the content's surrounding spaces, so " 01 " becomes '% 01 %';
    // a content of spaces alone still drops the condition.
    f.startsWith("TAG", tag, Filter::Compare::Upper)
        .startsWith("CONTA", account)
        .contains("CORRENTE", content, Filter::Compare::AsIs, Filter::Blanks::Keep)
        .contains("NOME_COMPLA", name, Filter::Compare::Upper);
    return f;
}

} // namespace

// Texts are compared byte for byte, including the double space before each AND and the trailing
// space after each LIKE clause.
TEST(Filter, TextIsBuiltAsWritten)
{
    struct Case {
        const char* name;
        Filter filter;
        const char* text;
    };
    const Case cases[] = {
        {"ledger, all three", ledger(" 12 ", "1234 ", "CAIXA"),
         "ENTIDADE = '12'  AND CONTACONTABIL LIKE '1234%'  AND UPPER(NOME_CONPLA) LIKE "
         "'%CAIXA%' "},
        {"ledger, only the name", ledger("", " ", " CAIXA "), "UPPER(NOME_CONPLA) LIKE '%CAIXA%' "},
        {"ledger, account and name", ledger("", "11", "X"),
         "CONTACONTABIL LIKE '11%'  AND UPPER(NOME_CONPLA) LIKE '%X%' "},
        {"ledger, empty", ledger(" ", "", ""), ""},
        {"current account, all four", currentAccount(" FR ", "1234", " 01 ", "CAIXA"),
         "UPPER(TAG) LIKE 'FR%'  AND CONTA LIKE '1234%'  AND CORRENTE LIKE '% 01 %'  AND "
         "UPPER(NOME_COMPLA) LIKE '%CAIXA%' "},
        {"current account, blank content", currentAccount("", "", "   ", ""), ""},
        {"inconsistencies", Filter::situation("DF"), "SITUACAO = 'DF'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.text(), c.text);
        // isBlank must be true exactly when the text is empty, as in the two all-blank cases.
        EXPECT_EQ(c.filter.isBlank(), QString(c.text).isEmpty());
    }
}

TEST(ResultView, FiltersMatchEveryConditionLiterally)
{
    auto set = rows::ledgerSet();
    // Entities 12 and 120 show the entity test is an equality, not a prefix. The quote, percent
    // sign and underscore names show that characters typed into a filter are matched as
    // themselves.
    set->load({rows::row(12, "12340001", "Caixa Geral"), rows::row(12, "12350001", "CAIXA"),
               rows::row(120, "12340002", "CAIXA"), rows::row(12, "12340003", "BANCO"),
               rows::row(12, "2", "O'BRIEN"), rows::row(12, "3", "100% PAGO"),
               rows::row(12, "4", "A_B"), rows::row(12, "5", "AXB")});
    ResultView view(*set);
    view.setFiltered(true);
    struct Case {
        Filter filter;
        QStringList accounts;
    };
    const Case cases[] = {
        {ledger("12", "1234", "CAIXA"), {"12340001"}},
        {ledger("012", "", ""), {"12340001", "12350001", "12340003", "2", "3", "4", "5"}},
        {ledger("", "", "'"), {"2"}},
        {ledger("", "", "%"), {"3"}},
        {ledger("", "", "_"), {"4"}},
        {ledger("", "", "Caixa"), {}}, // compared in upper case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.text().toStdString());
        view.setFilter(c.filter);
        EXPECT_EQ(column(view, "CONTACONTABIL"), c.accounts);
    }
    // The quote stays unescaped in the filter's text, while the view above still matched only
    // O'BRIEN.
    EXPECT_EQ(ledger("", "", "'").text(), "UPPER(NOME_CONPLA) LIKE '%'%' ");
}

TEST(ResultView, CurrentAccountContentMatchesAsTyped)
{
    using presentation::Field;
    presentation::ResultSet set({Field::text("TAG", 60), Field::text("CONTA", 20),
                                 Field::text("NOME_COMPLA", 90), Field::text("CORRENTE", 200)});
    // Only the second row passes all four conditions. Row 1's tag passes once upper-cased, but "01
    // 110" has no space before 01. Row 3's account 2111 does not start with 11. Row 4's tag is
    // CODIGO.
    set.load({{"FonteRecurso", "1111", "caixa", "01 110"},
              {"FONTE", "1111", "CAIXA", "X 01 1"},
              {"FONTE", "2111", "CAIXA", "x 01 1"},
              {"CODIGO", "1111", "CAIXA", "X 01 1"}});
    ResultView view(set);
    view.setFiltered(true);
    view.setFilter(currentAccount("FONTE", "11", " 01 ", "CAIXA"));
    EXPECT_EQ(column(view, "CORRENTE"), QStringList{"X 01 1"});
    view.setFilter(currentAccount("", "", "X 01", ""));
    // "X 01" is found in rows 2 and 4 but not in row 3's lower-case "x 01 1".
    EXPECT_EQ(view.rowCount(), 2); // case-sensitive
}

// With the switch off, a stored filter changes nothing. Turning it off again keeps the expression,
// ready to be turned back on.
TEST(ResultView, SwitchKeepsTheExpressionAndCountingLeavesTheView)
{
    auto set = rows::ledgerSet();
    set->load({rows::row(1, "1", "A", "DF"), rows::row(1, "2", "B", "NE"),
               rows::row(1, "3", "C", "DF"), rows::row(2, "4", "D")});
    ResultView view(*set);
    view.setFilter(Filter::situation("DF"));
    EXPECT_EQ(view.rowCount(), 4); // the switch is off
    view.setFiltered(true);
    EXPECT_EQ(column(view, "CONTACONTABIL"), (QStringList{"1", "3"}));
    view.setFiltered(false);
    EXPECT_EQ(view.rowCount(), 4);
    EXPECT_EQ(view.filter().text(), "SITUACAO = 'DF'");

    view.setFilter(ledger("2", "", ""));
    view.setFiltered(true);
    // count ignores the view's own filter (entity 2 shows one row) and counts over every loaded
    // row: rows 1 and 3 are "DF", row 2 is "NE". The column check after it shows counting leaves
    // the view's rows unchanged.
    EXPECT_EQ(view.count(Filter::situation("DF")), 2);
    EXPECT_EQ(view.count(Filter::situation("NE")), 1);
    EXPECT_EQ(column(view, "CONTACONTABIL"), QStringList{"4"});
    // Filtering on a field the set does not have raises DataAccessError when the filter is set.
    EXPECT_THROW(view.setFilter(Filter().equals("NOPE", "1")), failures::DataAccessError);
}

TEST(ResultView, TitleClicksSortAscendingThenToggle)
{
    auto set = rows::ledgerSet();
    set->load({rows::row(2, "20", "B"), rows::row(1, "30", "C"), rows::row(1, "10", "A"),
               rows::row(2, "10", "D")});
    ResultView view(*set);
    view.setIndexFieldNames("ENTIDADE;CONTACONTABIL");
    // The composite key sorts by entity, then account: (1,10,A), (1,30,C), (2,10,D), (2,20,B).
    EXPECT_EQ(column(view, "NOME_CONPLA"), (QStringList{"A", "C", "D", "B"}));

    // A first click on a field that is not exactly the key sorts ascending under an index named
    // idx<field>Asc; a second click on the same title switches it to idx<field>Dec.
    EXPECT_TRUE(view.titleClick("CONTACONTABIL"));
    EXPECT_EQ(view.activeSort(), "idxCONTACONTABILAsc");
    EXPECT_EQ(column(view, "CONTACONTABIL"), (QStringList{"10", "10", "20", "30"}));
    EXPECT_TRUE(view.titleClick("CONTACONTABIL"));
    EXPECT_EQ(view.activeSort(), "idxCONTACONTABILDec");
    EXPECT_EQ(column(view, "CONTACONTABIL"), (QStringList{"30", "20", "10", "10"}));
    EXPECT_TRUE(view.titleClick("NOME_CONPLA"));
    EXPECT_EQ(view.activeSort(), "idxNOME_CONPLAAsc");
    EXPECT_EQ(column(view, "NOME_CONPLA"), (QStringList{"A", "B", "C", "D"}));
    // Once the sort has moved to NOME_CONPLA, naming the earlier CONTACONTABIL index raises
    // DataAccessError.
    EXPECT_THROW(view.setActiveSort("idxCONTACONTABILAsc"), failures::DataAccessError);

    // SITUACAO is a calculated field in this set. Its title click returns false and leaves the
    // active sort unchanged.
    EXPECT_FALSE(view.titleClick("SITUACAO"));
    EXPECT_EQ(view.activeSort(), "idxNOME_CONPLAAsc");

    // The base order set again by an import makes the next click a first click.
    view.setIndexFieldNames("ENTIDADE;CONTACONTABIL");
    EXPECT_EQ(view.activeSort(), "");
    EXPECT_EQ(column(view, "NOME_CONPLA"), (QStringList{"A", "C", "D", "B"}));
    view.titleClick("NOME_CONPLA");
    EXPECT_EQ(view.activeSort(), "idxNOME_CONPLAAsc");

    // Key order on exactly the clicked field: the first click sorts descending.
    view.setIndexFieldNames("ENTIDADE");
    // When the key is exactly the clicked field, the set is already ascending on it, so the first
    // click gives the descending index.
    view.titleClick("ENTIDADE");
    EXPECT_EQ(view.activeSort(), "idxENTIDADEDec");
    EXPECT_EQ(column(view, "ENTIDADE"), (QStringList{"2", "2", "1", "1"}));
}

// Account 3 matches the "NE" rule and account 4 the "DF" rule. The others alternate odd and even
// colours by view position, so position 4 is odd again.
TEST(ResultView, PaintsRowsByTheirSituationAndViewPosition)
{
    const QColor odd(0xEF, 0xEF, 0xE6), even(0xD1, 0xDC, 0xCF);
    const QColor windowText = QGuiApplication::palette().color(QPalette::WindowText);
    auto set = rows::ledgerSet();
    set->load({rows::row(1, "1", "A"), rows::row(1, "2", "B"), rows::row(1, "3", "C", "NE"),
               rows::row(1, "4", "D", "DF"), rows::row(1, "5", "E")});
    ResultView view(*set);
    view.setRowRules("SITUACAO", rows::situationRules());
    view.setHintField("CAMPOS");

    const QColor backgrounds[] = {odd, even, QColor(0xC0, 0xC0, 0xC0), QColor(0xFF, 0, 0), odd};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(colour(view, r, Qt::BackgroundRole), backgrounds[r]);
        // The "DF" rule's foreground is an invalid QColor, so that row falls back to the
        // application palette's WindowText; every other row is black.
        EXPECT_EQ(colour(view, r, Qt::ForegroundRole), r == 3 ? windowText : QColor(Qt::black));
        EXPECT_EQ(colour(view, r, presentation::SelectedBackgroundRole),
                  r == 3 ? QColor(Qt::black) : QColor(0xF7, 0xDE, 0x9C));
        // Black text would vanish on the black of a selected "DF" cell.
        EXPECT_EQ(colour(view, r, presentation::SelectedForegroundRole),
                  r == 3 ? QColor(Qt::white) : QColor(Qt::black));
    }

    // Hiding account 1 moves account 2 to the first position, and its colour with it.
    view.setFilter(ledger("", "2", ""));
    // With the filter on, account 2 is at position 0 and takes the odd colour that account 1 had.
    view.setFiltered(true);
    EXPECT_EQ(colour(view, 0, Qt::BackgroundRole), odd);
    view.setFiltered(false);
    view.titleClick("CONTACONTABIL");
    view.titleClick("CONTACONTABIL"); // descending: 5, 4, 3, 2, 1
    // In descending order, position 3 holds account 2 and position 4 holds account 1: each takes
    // the colour of its new position, not of its earlier one.
    EXPECT_EQ(colour(view, 3, Qt::BackgroundRole), even);
    EXPECT_EQ(colour(view, 4, Qt::BackgroundRole), odd);
    // The hint comes from the CAMPOS field named by setHintField, which rows::row fills with
    // "CAMPOS DE " plus the account.
    EXPECT_EQ(view.index(4, 0).data(presentation::HintRole).toString(), "CAMPOS DE 1");
}
