#include "data/Amount.h"

#include "data/Win1252.h"

#include <gtest/gtest.h>

using data::Amount;

TEST(Amount, ParsesDocumentTextExactly)
{
    struct Case {
        const char* text;
        std::optional<qint64> cents; // nullopt: unreadable; -1 sentinel not used
        bool empty;
    };
    const Case cases[] = {
        {"1234.50", 123450, false},  {"-0.01", -1, false},  {" 12 ", 1200, false},
        {"0.1", 10, false},          {"5.000", 500, false}, {"", std::nullopt, true},
        {"   ", std::nullopt, true},
    };
    for (const auto& c : cases) {
        const auto a = Amount::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(a.has_value()) << c.text;
        EXPECT_EQ(a->isEmpty(), c.empty) << c.text;
        if (c.cents) {
            EXPECT_EQ(a->cents(), *c.cents) << c.text;
        }
    }
    for (const char* bad : {"12,50", "1.234", "abc", "-", ".", "1e3", "0.015"})
        EXPECT_FALSE(Amount::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Amount, DisplaysWithTheLocaleSeparators)
{
    const Amount a = Amount::fromCents(-123456789);
    EXPECT_EQ(a.toDisplayText(QLocale(QLocale::Portuguese, QLocale::Brazil)), "-1.234.567,89");
    EXPECT_EQ(a.toDisplayText(QLocale::c()), "-1,234,567.89");
    EXPECT_EQ(a.toDisplayText(QLocale(QLocale::Portuguese, QLocale::Brazil), false), "-1234567,89");
    EXPECT_EQ(Amount::fromCents(5).toPlainText(), "0.05");
    EXPECT_EQ(Amount().toDisplayText(QLocale::c()), "");
    EXPECT_EQ(Amount(), Amount());
    EXPECT_NE(Amount(), Amount::fromCents(0));
}

TEST(Win1252, RoundTripsTheCodePage)
{
    const QString text = QString::fromUtf8("AÇÃO D'ÁGUA € “x” –");
    EXPECT_EQ(data::fromWin1252(data::toWin1252(text)), text);
    EXPECT_EQ(data::toWin1252(QString::fromUtf8("€")), QByteArray("\x80"));
    EXPECT_EQ(data::toWin1252(QString::fromUtf8("Ω")), QByteArray("?"));
}
