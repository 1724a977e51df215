#include "presentation/AmountEntry.h"

#include "failures/Errors.h"

#include <gtest/gtest.h>

using presentation::typedAmount;

// What a person types into an amount cell, under the Brazilian and the C locale alike unless a
// row says otherwise; "" in the cents column means the text is refused.
TEST(AmountEntry, ReadsWhatThePersonMeans)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QLocale c = QLocale::c();
    struct Case {
        const char* typed;
        const char* brazilCents;
        const char* cCents;
    };
    const Case cases[] = {
        {"1.234,56", "123456", "123456"}, // the Brazilian display form
        {"1,234.56", "123456", "123456"}, // the C display form
        {"1234,56", "123456", "123456"},  // a bare decimal comma
        {"1234.56", "123456", "123456"},  // a bare decimal point
        {"1234.5", "123450", "123450"},   // not 12.345,00
        {"12.34", "1234", "1234"},        // not 1.234,00
        {"-1.234,5", "-123450", "-123450"},
        {"1.234", "123400", ""}, // a thousands group under pt_BR, three decimals under C
        {"1,234", "", "123400"}, // the other way round
        {"1.234.567", "123456700", ""},
        {"1234", "123400", "123400"},
        {"  ", "empty", "empty"},
        {"12x", "", ""},
        {"1.23.4", "", ""},
        {"12,345", "", "1234500"},
        {"1,2,3", "", ""},
        {"1.2,3.4", "", ""},
        {"0,001", "", ""},
        {"-", "", ""},
        {"1e3", "", ""},
    };
    for (const Case& k : cases) {
        for (const auto& [locale, expected] : {std::pair{brazil, k.brazilCents}, {c, k.cCents}}) {
            SCOPED_TRACE(std::string(k.typed) + " under " + locale.name().toStdString());
            if (QByteArray(expected).isEmpty()) {
                EXPECT_THROW(typedAmount(k.typed, locale), failures::ConversionError);
            } else if (QByteArray(expected) == "empty") {
                EXPECT_TRUE(typedAmount(k.typed, locale).isEmpty());
            } else {
                EXPECT_EQ(typedAmount(k.typed, locale).cents(), QByteArray(expected).toLongLong());
            }
        }
    }
}
