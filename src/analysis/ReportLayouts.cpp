/*
 * Builds each of the four printed layouts once, on first request, and hands out the same object
 * afterwards. Every layout combines a page header (logo, client heading fields, title, page X of
 * Y) with a group bar keyed on one field and a detail band per row. The detail band holds fields,
 * labels, texts computed from the row, and a closing rule. The current-account and same-month
 * layouts share currentAccountFrame and differ only in their detail bands.
 */
#include "analysis/ReportLayouts.h"

#include "analysis/BalanceCheck.h"
#include "presentation/Palette.h"

namespace analysis {

namespace {

using presentation::ReportBand;
using presentation::ReportFont;
using presentation::ReportItem;
using presentation::ReportLayout;
using presentation::ReportRow;

const QString kArial = QStringLiteral("Arial");
const QString kTimes = QStringLiteral("Times New Roman");
const ReportFont kArial8{kArial, 8};
const ReportFont kArial8Bold{kArial, 8, true};
const ReportFont kArial10Bold{kArial, 10, true};
const ReportFont kArial12Bold{kArial, 12, true};
const ReportFont kTimes8Bold{kTimes, 8, true};
const ReportFont kFinding{kTimes, 8, true, presentation::colour::finding};

// Lines are 281.3 mm long and start under the group bar's left edge.
constexpr double kRuleLeft = 1.6;
// The rule ends at 1.6 + 281.3 = 282.9 mm from the left edge.
constexpr double kRuleWidth = 281.3;
constexpr double kThinLine = 0.75; // points
// Texts in the group bar sit between its two lines.
constexpr double kBarTextTop = 0.6;

// The finding line of the ledger-account and current-account windows: the row's description,
// empty when the row has no finding.
QString description(const ReportRow& row)
{
    return row.value(QStringLiteral("DESCSITUACAO")).toString();
}

// The same-month window prints the description only under a situation code.
QString descriptionUnderCode(const ReportRow& row)
{
    // The code is trimmed first, so a code of blanks only counts as no code and prints no
    // description.
    return row.value(QStringLiteral("SITUACAO")).toString().trimmed().isEmpty() ? QString()
                                                                                : description(row);
}

// Only the address and CGC rows move between callers: 10.1 and 15.1 for the ledger and
// balance-check reports, 9.8 and 14.6 for the current-account frame. CLNT1, ENDERE and CGC name
// entries of the heading texts that readReportHeading fills.
ReportBand pageHeader(const QString& title, double addressTop, double taxNumberTop)
{
    return {
        31.8,
        {
            ReportItem::picture(8.2, 2.1, 20.4, 20.1),
            ReportItem::heading(QStringLiteral("CLNT1"), 32.0, 4.0, 114.8, kArial12Bold),
            ReportItem::heading(QStringLiteral("ENDERE"), 32.0, addressTop, 114.8, kArial10Bold),
            ReportItem::heading(QStringLiteral("CGC"), 32.0, taxNumberTop, 47.6, kArial10Bold),
            ReportItem::label(title, 32.0, 21.7, kArial10Bold),
            ReportItem::pageOfPages(QStringLiteral("Página:"), 263.0, 274.4, 21.2, kArial8),
        }};
}

ReportBand groupHeader(const QList<ReportItem>& texts)
{
    ReportBand band{
        9.0,
        {
            ReportItem::bar(kRuleLeft, 0.0, kRuleWidth, 4.8, presentation::colour::reportGroupBar),
            ReportItem::line(kRuleLeft, 0.0, kRuleWidth, kThinLine),
            ReportItem::line(kRuleLeft, 4.5, kRuleWidth, kThinLine),
        }};
    band.items << texts;
    return band;
}

// Initial and final balances of months 1 to 12, three lines of four months.
QList<ReportItem> monthBalances()
{
    struct Line {
        int firstMonth;
        double captionTop, amountTop;
        double lastCaptionTop, lastAmountTop; // the fourth month of the line sits higher
    };
    static const Line lines[] = {
        {1, 6.9, 11.4, 6.1, 10.6},
        {5, 15.9, 20.4, 15.1, 19.6},
        {9, 24.6, 28.8, 23.8, 28.0},
    };
    static const double initialLefts[] = {2.9, 69.3, 133.3, 197.6};
    static const double finalLefts[] = {36.5, 102.4, 165.9, 231.8};
    constexpr double initialWidth = 25.4;
    constexpr double finalWidth = 24.3;

    QList<ReportItem> items;
    for (const Line& line : lines) {
        for (int column = 0; column < 4; ++column) {
            const int month = line.firstMonth + column;
            const bool last = column == 3;
            const double captionTop = last ? line.lastCaptionTop : line.captionTop;
            const double amountTop = last ? line.lastAmountTop : line.amountTop;
            const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
            const QString m = QString::number(month);
            items << ReportItem::label(QStringLiteral("Saldo Inicial Mês ") + mm,
                                       initialLefts[column], captionTop, kArial8)
                  << ReportItem::field(QStringLiteral("SALDOINICIAL") + m, initialLefts[column],
                                       amountTop, initialWidth, kArial8, Qt::AlignRight)
                  << ReportItem::label(QStringLiteral("Saldo Final Mês ") + mm, finalLefts[column],
                                       captionTop, kArial8)
                  << ReportItem::field(QStringLiteral("SALDOFINAL") + m, finalLefts[column],
                                       amountTop, finalWidth, kArial8, Qt::AlignRight);
        }
    }
    return items;
}

// The account and the content of the current account, first line of a current-account row.
QList<ReportItem> currentAccountLine()
{
    return {ReportItem::field(QStringLiteral("CONTA"), 1.6, 1.6, 0, kTimes8Bold),
            ReportItem::field(QStringLiteral("CORRENTE"), 21.2, 1.9, 226.2, kArial8Bold)};
}

// The frame shared by the current-account and same-month reports, grouped by tag.
ReportLayout currentAccountFrame()
{
    // Both current-account reports group by TAG, with TAG on the bar and the CONTA and CAMPOS
    // captions under it.
    ReportLayout l;
    l.pageHeader =
        pageHeader(QStringLiteral("Analise de Inconsistências Conta Corrente"), 9.8, 14.6);
    l.pageFooter.height = 0.8;
    l.groupField = QStringLiteral("TAG");
    l.groupHeader =
        groupHeader({ReportItem::field(QStringLiteral("TAG"), 2.6, kBarTextTop, 0, kTimes8Bold),
                     ReportItem::label(QStringLiteral("CONTA"), 1.6, 5.6, kTimes8Bold),
                     ReportItem::field(QStringLiteral("CAMPOS"), 20.9, 5.6, 226.7, kTimes8Bold)});
    l.presetPdf = true;
    return l;
}

ReportLayout makeLedger()
{
    ReportLayout l;
    l.pageHeader =
        pageHeader(QStringLiteral("Analise de Inconsistências Conta Contábil"), 10.1, 15.1);
    l.groupField = QStringLiteral("ENTIDADE");
    l.groupHeader = groupHeader({
        ReportItem::label(QStringLiteral("ENTIDADE:"), 3.2, kBarTextTop, kTimes8Bold),
        ReportItem::field(QStringLiteral("ENTIDADE"), 20.6, kBarTextTop, 0, kTimes8Bold),
        ReportItem::label(QStringLiteral("CONTA"), 2.4, 5.6, kTimes8Bold),
    });
    // The balances run down to 28.8, and the closing rule at 33.9 sits just inside the 34.4 band.
    l.detail.height = 34.4;
    l.detail.items << ReportItem::field(QStringLiteral("CONTACONTABIL"), 2.4, 1.6, 0, kTimes8Bold)
                   << ReportItem::rowText(description, 30.2, 1.6, kFinding) << monthBalances()
                   << ReportItem::line(kRuleLeft, 33.9, kRuleWidth, kThinLine);
    return l;
}

ReportLayout makeCurrentAccount()
{
    ReportLayout l = currentAccountFrame();
    // The finding at 33.3 comes below the third balance line (28.8), and the rule at 38.1 closes
    // the 40.0 band.
    l.detail.height = 40.0;
    l.detail.items << currentAccountLine() << monthBalances()
                   << ReportItem::rowText(description, 2.9, 33.3, kFinding)
                   << ReportItem::line(kRuleLeft, 38.1, kRuleWidth, kThinLine);
    return l;
}

// A right-aligned caption gets the width amountLeft + 25.4 − captionLeft. Worked example: "Credito
// XML 1" is 66.9 + 25.4 − 73.6 = 18.7 wide, so both caption and amount end at 92.3. The two "Saldo
// Final" captions stay left-aligned at their amount's left edge.
ReportLayout makeSameMonth()
{
    // Both documents' amounts side by side. Each amount is as wide as the month balances of
    // the other layouts; a right-aligned caption ends where its amount ends.
    struct Pair {
        const char* caption;
        double captionLeft;
        double captionTop;
        const char* field;
        double amountLeft;
        bool captionRight;
    };
    static const Pair pairs[] = {
        {"Saldo Inicial XML 1", 2.9, 6.9, "SALDOINICIAL1", 2.9, true},
        {"Saldo Inicial XML 2", 31.2, 6.9, "SALDOINICIAL2", 30.7, true},
        {"Credito XML 1", 73.6, 6.6, "MOVIMENTOCREDITO1", 66.9, true},
        {"Credito XML 2", 101.3, 6.9, "MOVIMENTOCREDITO2", 94.7, true},
        {"Debito XML 1", 135.3, 6.6, "MOVIMENTODEBITO1", 127.8, true},
        {"Debito XML 2", 163.1, 6.9, "MOVIMENTODEBITO2", 155.6, true},
        {"Saldo Final XML 01", 193.7, 6.9, "SALDOFINAL1", 193.7, false},
        {"Saldo Final XML 2", 222.8, 6.9, "SALDOFINAL2", 222.8, false},
    };
    constexpr double amountWidth = 25.4;
    constexpr double amountTop = 11.4;

    ReportLayout l = currentAccountFrame();
    l.detail.height = 22.8;
    l.detail.items << currentAccountLine();
    for (const Pair& p : pairs) {
        const QString caption = QString::fromUtf8(p.caption);
        l.detail.items << (p.captionRight
                               ? ReportItem::label(caption, p.captionLeft, p.captionTop, kArial8,
                                                   p.amountLeft + amountWidth - p.captionLeft,
                                                   Qt::AlignRight)
                               : ReportItem::label(caption, p.captionLeft, p.captionTop, kArial8))
                       << ReportItem::field(QString::fromUtf8(p.field), p.amountLeft, amountTop,
                                            amountWidth, kArial8, Qt::AlignRight);
    }
    // The description here appears only under a situation code. The rule at 20.9 closes the 22.8
    // band.
    l.detail.items << ReportItem::rowText(descriptionUnderCode, 2.4, 16.1, kFinding)
                   << ReportItem::line(kRuleLeft, 20.9, kRuleWidth, kThinLine);
    return l;
}

// One finding a row: what was checked (the code, the entity, the account and its name, the tag
// and its content), then the figures and the description.
ReportLayout makeBalanceCheck()
{
    ReportLayout l;
    l.pageHeader = pageHeader(QStringLiteral("Conferência do Balancete"), 10.1, 15.1);
    l.groupField = QStringLiteral("MES");
    l.groupHeader = groupHeader({
        ReportItem::label(QStringLiteral("MÊS:"), 3.2, kBarTextTop, kTimes8Bold),
        ReportItem::field(QStringLiteral("MES"), 20.6, kBarTextTop, 0, kTimes8Bold),
    });
    // Three figures sit side by side, each 25.4 wide with caption and amount right-aligned to one
    // edge; Diferença, for example, ends at 95.5. The finding text starts after them at 104.0.
    l.detail.height = 15.5;
    l.detail.items << ReportItem::field(QStringLiteral("SITUACAO"), 2.4, 1.6, 0, kTimes8Bold)
                   << ReportItem::field(QStringLiteral("ENTIDADE"), 10.0, 1.6, 0, kArial8)
                   << ReportItem::field(QStringLiteral("CONTA"), 26.0, 1.6, 0, kTimes8Bold)
                   << ReportItem::field(QStringLiteral("NOME_CONTA"), 50.0, 1.6, 120.0, kArial8)
                   << ReportItem::field(QStringLiteral("TAG"), 173.0, 1.6, 38.0, kArial8Bold)
                   << ReportItem::field(QStringLiteral("CORRENTE"), 213.0, 1.6, 68.0, kArial8);
    struct Figure {
        const char* caption;
        const char* field;
        double left;
    };
    static const Figure figures[] = {{"Esperado", "ESPERADO", 2.9},
                                     {"Encontrado", "ENCONTRADO", 36.5},
                                     {"Diferença", "DIFERENCA", 70.1}};
    constexpr double amountWidth = 25.4;
    for (const Figure& f : figures)
        l.detail.items << ReportItem::label(QString::fromUtf8(f.caption), f.left, 6.1, kArial8,
                                            amountWidth, Qt::AlignRight)
                       << ReportItem::field(QString::fromUtf8(f.field), f.left, 10.1, amountWidth,
                                            kArial8, Qt::AlignRight);
    // A balance on the wrong side is a warning: its line in a darker amber, the others red.
    const auto inverted = [](const ReportRow& row) {
        return row.value(QStringLiteral("SITUACAO")).toString() == kInverted;
    };
    const ReportFont warning{kTimes, 8, true, presentation::colour::warningText};
    // Both texts sit at 104.0, 10.1. For each row exactly one returns the description, so it
    // prints once, in the colour its situation chooses.
    l.detail.items
        << ReportItem::rowText(
               [=](const ReportRow& row) { return inverted(row) ? QString() : description(row); },
               104.0, 10.1, kFinding)
        << ReportItem::rowText(
               [=](const ReportRow& row) { return inverted(row) ? description(row) : QString(); },
               104.0, 10.1, warning)
        << ReportItem::line(kRuleLeft, 14.6, kRuleWidth, kThinLine);
    l.presetPdf = true;
    return l;
}

} // namespace

// Each layout is a function-local static. It is built once, on the first call, and every later
// call returns that same object.
const ReportLayout& ledgerReport()
{
    static const ReportLayout layout = makeLedger();
    return layout;
}

const ReportLayout& currentAccountReport()
{
    static const ReportLayout layout = makeCurrentAccount();
    return layout;
}

const ReportLayout& sameMonthReport()
{
    static const ReportLayout layout = makeSameMonth();
    return layout;
}

const ReportLayout& balanceCheckReport()
{
    static const ReportLayout layout = makeBalanceCheck();
    return layout;
}

} // namespace analysis
