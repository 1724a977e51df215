/*
 * Checks that data::Amount turns document text into whole cents or names exactly one fault,
 * formats cents for display, and that the Win1252 helpers map text to and from the code page. Each
 * parse case is checked twice at once: the fault written through the out-pointer, and whether an
 * optional came back at all. Blank text is its own case, because it yields an amount that is
 * present but empty, and an empty amount is not equal to zero cents.
 */
#include "data/Amount.h"

#include "data/Win1252.h"

#include <gtest/gtest.h>

using data::Amount;

// A document's amount is read exactly as written or refused with the reason; never rounded,
// cut or read in another base.
TEST(Amount, ReadsDocumentTextExactlyOrSaysWhyNot)
{
    using F = data::AmountFault;
    // Forty-four leading zeros push the text well past eighteen digits, yet the cases accept it,
    // so leading zeros never count toward the NUMERIC(18,2) range.
    const QString zeros44(44, u'0');
    const struct {
        QString text;
        // Only read for accepted cases; refused cases carry 0 as filler.
        qint64 cents; // when accepted
        F fault;
    } cases[] = {
        {"1234.50", 123450, F::None},
        {"-0.01", -1, F::None},
        {"+7", 700, F::None},
        {" \t12\r\n", 1200, F::None},
        {"0.1", 10, F::None},
        {"5.000", 500, F::None},
        {"5.", 500, F::None},
        {".5", 50, F::None},
        {"-0", 0, F::None},
        {zeros44 + "3131764.61", 313176461, F::None},
        {QString(60, u'0') + "3131764.61", 313176461, F::None},
        {"9999999999999999.99", 999999999999999999, F::None},
        {"-9999999999999999.99", -999999999999999999, F::None},
        {zeros44 + "9999999999999999.9900", 999999999999999999, F::None},
        {"12.345", 0, F::TooManyDecimals},
        {"12.3456789", 0, F::TooManyDecimals},
        {"0.015", 0, F::TooManyDecimals},
        {"10000000000000000", 0, F::OutOfRange},
        {"-10000000000000000.00", 0, F::OutOfRange},
        {"92233720368547758.07", 0, F::OutOfRange},
        {"0x10", 0, F::NotDecimal},
        {"1E2", 0, F::NotDecimal},
        {"1e-2", 0, F::NotDecimal},
        {"12,50", 0, F::NotDecimal},
        {"1 234.50", 0, F::NotDecimal},
        {"1.2.3", 0, F::NotDecimal},
        {"--1", 0, F::NotDecimal},
        {"1-", 0, F::NotDecimal},
        {"-", 0, F::NotDecimal},
        {".", 0, F::NotDecimal},
        {"abc", 0, F::NotDecimal},
        {QString::fromUtf8("\u0661\u0662"), 0, F::NotDecimal}, // Arabic-Indic digits
        {QString::fromUtf8("\u00A012"), 0, F::NotDecimal},     // no-break space
        {QString::fromUtf8("\uFF11\uFF12"), 0, F::NotDecimal}, // full-width digits
    };
    for (const auto& c : cases) {
        // Seeded with NotDecimal, so an accepted case passes only if parse overwrites the fault
        // with None.
        F fault = F::NotDecimal;
        const auto a = Amount::parse(c.text, &fault);
        EXPECT_EQ(fault, c.fault) << c.text.toStdString();
        EXPECT_EQ(a.has_value(), c.fault == F::None) << c.text.toStdString();
        if (a) {
            EXPECT_EQ(a->cents(), c.cents) << c.text.toStdString();
            EXPECT_FALSE(a->isEmpty());
        }
    }
    // Empty and whitespace-only text is accepted, not refused, and gives the empty amount rather
    // than zero.
    for (const QString blank : {"", "   ", "\n"}) {
        const auto a = Amount::parse(blank);
        ASSERT_TRUE(a.has_value());
        EXPECT_TRUE(a->isEmpty());
    }
    EXPECT_EQ(data::describe(F::TooManyDecimals), "mais de duas casas decimais");
    EXPECT_EQ(data::describe(F::OutOfRange), "fora do limite de NUMERIC(18,2)");
    EXPECT_EQ(data::describe(F::NotDecimal), "não é um número decimal");
}

TEST(Amount, DisplaysWithTheLocaleSeparators)
{
    // -123456789 cents is -1234567.89; passing false as the third argument drops the group
    // separators but keeps the locale's decimal comma.
    const Amount a = Amount::fromCents(-123456789);
    EXPECT_EQ(a.toDisplayText(QLocale(QLocale::Portuguese, QLocale::Brazil)), "-1.234.567,89");
    EXPECT_EQ(a.toDisplayText(QLocale::c()), "-1,234,567.89");
    EXPECT_EQ(a.toDisplayText(QLocale(QLocale::Portuguese, QLocale::Brazil), false), "-1234567,89");
    EXPECT_EQ(Amount::fromCents(5).toPlainText(), "0.05");
    EXPECT_EQ(Amount().toDisplayText(QLocale::c()), "");
    EXPECT_EQ(Amount(), Amount());
    // A default Amount is the empty one from blank text and displays as "", so it must differ from
    // an explicit zero.
    EXPECT_NE(Amount(), Amount::fromCents(0));
}

TEST(Win1252, RoundTripsTheCodePage)
{
    const QString text = QString::fromUtf8("AÇÃO D'ÁGUA € “x” –");
    EXPECT_EQ(data::fromWin1252(data::toWin1252(text)), text);
    EXPECT_EQ(data::toWin1252(QString::fromUtf8("€")), QByteArray("\x80"));
    // A character the code page lacks becomes a single "?" instead of failing.
    EXPECT_EQ(data::toWin1252(QString::fromUtf8("Ω")), QByteArray("?"));
    // U+0081 and U+00FF pass while U+0080 and U+0100 fail, so neither a plain Latin-1 check nor a
    // check for everything up to U+00FF satisfies both lists.
    for (const char32_t held : {U'A', U'\u20AC', U'\u0081', U'\u00FF', U'\u0178'})
        EXPECT_TRUE(data::inWin1252(held)) << uint(held);
    for (const char32_t missing : {U'\u0080', U'\u0141', U'\u4E2D', U'\U0001F600', U'\u0100'})
        EXPECT_FALSE(data::inWin1252(missing)) << uint(missing);
}
