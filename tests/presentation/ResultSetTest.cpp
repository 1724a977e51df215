#include "Rows.h"
#include "support/UserLocale.h"
#include "ui/Errors.h"

#include <gtest/gtest.h>

using presentation::ResultSet;
using testing_support::ScopedLocale;

namespace {

QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ui::Error& e) {
        return e.message();
    }
    return "no error";
}

} // namespace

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
    set->load({rows::row(1, "1", "A", {}, 123450, 123450),
               rows::row(1, "2", "B", {}, -123456705),
               {1, "3", "C", {}, {}, {}, {}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedLocale locale(c.locale);
        EXPECT_EQ(set->index(0, 3).data().toString(), c.formatted);
        EXPECT_EQ(set->index(1, 3).data().toString(), c.negative);
        EXPECT_EQ(set->index(0, 4).data().toString(), c.plain);
        EXPECT_EQ(set->index(2, 3).data().toString(), ""); // NULL
        EXPECT_EQ(set->index(0, 0).data().toString(), "1");
    }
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
    EXPECT_EQ(set->value(0, "NOME_CONPLA").toString(), QString(90, u'N'));
    EXPECT_EQ(set->value(0, "CONTACONTABIL").toString(), "12345678901234567890");
    EXPECT_EQ(set->value(0, "DESCSITUACAO").toString(), "MARCADA CO"); // calculated, width 10
    set->setData(set->index(0, 2), QString(100, u'x'));
    EXPECT_EQ(set->value(0, "nome_conpla").toString(), QString(90, u'x'));
}

TEST(ResultSet, UnknownFieldsRaiseTheDataAccessWording)
{
    auto set = rows::ledgerSet();
    set->load({rows::row(1, "1", "A")});
    EXPECT_EQ(errorOf([&] { set->value(0, "NOPE"); }), "Field 'NOPE' not found");
    set->setObjectName("CdsCompara");
    EXPECT_EQ(errorOf([&] { set->fieldIndex("NOPE"); }), "CdsCompara: Field 'NOPE' not found");
    EXPECT_THROW(set->value(0, "NOPE"), ui::DataAccessError);
}

TEST(ResultSet, EditsChangeTheLoadedRowAndItsCalculatedFields)
{
    auto set = rows::ledgerSet();
    set->load({rows::row(12, "1111", "CAIXA")});
    ASSERT_TRUE(set->setData(set->index(0, 3), "-1.234,56"));
    EXPECT_EQ(set->value(0, "SALDOINICIAL1").value<data::Amount>().cents(), -123456);
    EXPECT_EQ(set->index(0, 3).data(Qt::EditRole).toString(), "-1.234,56");
    set->setData(set->index(0, 3), "");
    EXPECT_FALSE(set->value(0, "SALDOINICIAL1").isValid());

    set->setData(set->index(0, set->fieldIndex("MARCA")), "DF");
    EXPECT_EQ(set->value(0, "SITUACAO").toString(), "DF");
    EXPECT_FALSE(set->flags(set->index(0, set->fieldIndex("SITUACAO"))) & Qt::ItemIsEditable);

    EXPECT_EQ(errorOf([&] { set->setData(set->index(0, 1), ""); }),
              "Field 'CONTACONTABIL' must have a value");
    EXPECT_THROW(set->setData(set->index(0, 3), "12x"), ui::ConversionError);
    EXPECT_THROW(set->setData(set->index(0, 0), "1a"), ui::ConversionError);
    EXPECT_EQ(set->value(0, "CONTACONTABIL").toString(), "1111");
}
