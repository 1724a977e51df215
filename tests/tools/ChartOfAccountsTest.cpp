#include "demo/ChartOfAccounts.h"

#include "support/QStringPrinter.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

using tools::Account;
using tools::chartOfAccounts;
using tools::fullChartOfAccounts;

namespace {

void fitsTheChartTable(const std::vector<Account>& chart)
{
    const QRegularExpression nineDigits(QStringLiteral("^[1-8][0-9]{8}$"));
    for (std::size_t i = 0; i < chart.size(); ++i) {
        const Account& account = chart[i];
        SCOPED_TRACE(account.code.toStdString());
        EXPECT_TRUE(nineDigits.match(account.code).hasMatch());
        if (i > 0) {
            EXPECT_LT(chart[i - 1].code, account.code); // sorted, hence unique
        }
        EXPECT_FALSE(account.title.isEmpty());
        EXPECT_LE(account.title.size(), 90);
        EXPECT_EQ(account.title, account.title.toUpper());
        EXPECT_EQ(QString::fromLatin1(account.title.toLatin1()), account.title);
    }

    EXPECT_TRUE(std::any_of(chart.begin(), chart.end(),
                            [](const Account& a) { return a.title.contains(u'\''); }));
    const auto cash = std::find_if(chart.begin(), chart.end(), [](const Account& a) {
        return a.code == QLatin1String("111110100");
    });
    ASSERT_NE(cash, chart.end());
    EXPECT_EQ(cash->title, QStringLiteral("CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL"));
}

} // namespace

// The demo builder stores the chart in a table with a unique 18-character code and a
// 90-character Windows-1252 title; the generated documents take their accounts from it.
TEST(ChartOfAccounts, FitsTheChartTable)
{
    for (const std::vector<Account>* chart : {&chartOfAccounts(), &fullChartOfAccounts()})
        fitsTheChartTable(*chart);
    EXPECT_GE(chartOfAccounts().size(), 300u);
    EXPECT_GE(fullChartOfAccounts().size(), 5'000u);
    // The short chart is part of the full one, titles and all.
    for (const Account& a : chartOfAccounts())
        EXPECT_TRUE(
            std::binary_search(fullChartOfAccounts().begin(), fullChartOfAccounts().end(), a,
                               [](const Account& x, const Account& y) { return x.code < y.code; }))
            << a.code.toStdString();
}
