/*
 * Tests for presentation::ResultSet, built by rows::ledgerSet and filled through load. They check
 * how amounts show under each locale, how texts are cut to field widths, the wording of
 * unknown-field errors, and how typed values lay a look over a row without changing its loaded
 * data. Calculated fields are worked out from what is shown, and the next load drops every look.
 */
#include "Rows.h"
#include "failures/Errors.h"
#include "support/UserLocale.h"

#include <QFont>
#include <gtest/gtest.h>

using presentation::ResultSet;
using testing_support::ScopedLocale;

namespace {

// Returns the failures::Error message, or "no error" when nothing is thrown; other exceptions
// escape.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const failures::Error& e) {
        return e.message();
    }
    return "no error";
}

} // namespace

// Amounts are held as cents: 123450 reads as 1234.50 and -123456705 as -1234567.05.
TEST(ResultSet, ShowsAmountsInThePersonsLocale)
{
    struct Case {
        const char* locale;
        const char* formatted; // SALDOINICIAL1 = 1234.50
        const char* negative;  // SALDOINICIAL1 = -1234567.05
        const char* plain;     // SALDOFINAL14 = 1234.50, no display format
    };
    const Case cases[] = {
        {testing_support::kBrazilianLocale, "1.234,50", "-1.234.567,05", "1234,50"},
        {testing_support::kCLocale, "1,234.50", "-1,234,567.05", "1234.50"},
    };
    auto set = rows::ledgerSet();
    // The third row gives no amounts at all, so its amount cells are NULL.
    set->load({rows::row(1, "1", "A", {}, 123450, 123450),
               rows::row(1, "2", "B", {}, -123456705),
               {1, "3", "C", {}, {}, {}, {}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Each iteration sets the locale and restores it when the scope ends.
        const ScopedLocale locale(c.locale);
        EXPECT_EQ(set->index(0, 3).data().toString(), c.formatted);
        EXPECT_EQ(set->index(1, 3).data().toString(), c.negative);
        // Column 4 has no display format, so no thousands groups appear, but the decimal sign
        // still follows the locale.
        EXPECT_EQ(set->index(0, 4).data().toString(), c.plain);
        EXPECT_EQ(set->index(2, 3).data().toString(), ""); // NULL
        EXPECT_EQ(set->index(0, 0).data().toString(), "1");
    }
    // Amounts align right and texts left, whatever the locale.
    EXPECT_EQ(set->index(0, 3).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(set->index(0, 2).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST(ResultSet, CutsTextsToTheFieldWidthOnAssignment)
{
    auto set = rows::ledgerSet();
    const QString longName = QString(95, u'N');
    set->load({rows::row(1, "123456789012345678901234", longName, "NE")});
    // 95 characters are cut to the 90 of the name field, and 24 digits to the 20 of the account
    // field.
    EXPECT_EQ(set->value(0, "NOME_CONPLA").toString(), QString(90, u'N'));
    EXPECT_EQ(set->value(0, "CONTACONTABIL").toString(), "12345678901234567890");
    EXPECT_EQ(set->value(0, "DESCSITUACAO").toString(), "MARCADA CO"); // calculated, width 10
    set->setData(set->index(0, 2), QString(100, u'x'));
    // Cutting applies to edits too: 100 typed characters keep 90.
    EXPECT_EQ(set->index(0, 2).data().toString(), QString(90, u'x'));
}

TEST(ResultSet, UnknownFieldsRaiseTheDataAccessWording)
{
    auto set = rows::ledgerSet();
    set->load({rows::row(1, "1", "A")});
    EXPECT_EQ(errorOf([&] { set->value(0, "NOPE"); }), "Field 'NOPE' not found");
    set->setObjectName("CdsCompara");
    // With an object name set, the message is prefixed by it; the exception type is
    // DataAccessError either way.
    EXPECT_EQ(errorOf([&] { set->fieldIndex("NOPE"); }), "CdsCompara: Field 'NOPE' not found");
    EXPECT_THROW(set->value(0, "NOPE"), failures::DataAccessError);
}

TEST(ResultSet, TypedValuesAreALookOverTheLoadedRowsNeverTheirData)
{
    auto set = rows::ledgerSet();
    set->load({rows::row(12, "1111", "CAIXA"), rows::row(13, "2222", "BANCO")});
    const QModelIndex initial = set->index(0, 3);
    // The typed text is kept as written and shown in italics, only in the edited cell; value()
    // still returns the loaded amount of 0 cents.
    ASSERT_TRUE(set->setData(initial, "-1.234,56"));
    EXPECT_EQ(initial.data(Qt::EditRole).toString(), "-1.234,56");
    EXPECT_TRUE(initial.data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(set->index(1, 3).data(Qt::FontRole).isValid());
    EXPECT_EQ(set->value(0, "SALDOINICIAL1").value<data::Amount>().cents(), 0); // the data
    // Clearing the look shows an empty cell, but the loaded value stays valid.
    ASSERT_TRUE(set->setData(initial, ""));
    EXPECT_EQ(initial.data().toString(), "");
    EXPECT_TRUE(set->value(0, "SALDOINICIAL1").isValid());

    // The row's calculated fields are worked out again over what it shows.
    const int marca = set->fieldIndex("MARCA"), situacao = set->fieldIndex("SITUACAO");
    // Typing "DF" into MARCA makes the shown SITUACAO "DF", while its loaded value stays empty and
    // the calculated cell cannot be edited.
    ASSERT_TRUE(set->setData(set->index(0, marca), "DF"));
    EXPECT_EQ(set->shownValue(0, situacao).toString(), "DF");
    EXPECT_EQ(set->value(0, situacao).toString(), "");
    EXPECT_FALSE(set->flags(set->index(0, situacao)) & Qt::ItemIsEditable);

    // Refused text changes nothing and is never thrown through the view; checkTyped says why.
    const struct {
        int column;
        const char* typed;
        const char* why;
    } refused[] = {
        {1, "", "Field 'CONTACONTABIL' must have a value"},
        {3, "12x", "'12x' is not a valid floating point value"},
        {0, "1a", "'1a' is not a valid integer value"},
    };
    // Each refused text leaves the shown cell as it was, and setData reports false instead of
    // throwing.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        const QString before = set->index(0, r.column).data().toString();
        EXPECT_FALSE(set->setData(set->index(0, r.column), r.typed));
        EXPECT_EQ(set->index(0, r.column).data().toString(), before);
        EXPECT_EQ(errorOf([&] { set->checkTyped(r.column, r.typed); }), r.why);
    }

    // The next load drops every look.
    set->load({rows::row(12, "1111", "CAIXA")});
    EXPECT_EQ(set->index(0, marca).data().toString(), "");
    EXPECT_EQ(set->shownValue(0, situacao).toString(), "");
}
