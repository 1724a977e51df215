// The three report layouts rendered to PDF from fixture rows and read back with poppler.
#include "analysis/Reports.h"

#include "ReportRows.h"
#include "analysis/PrintReport.h"
#include "analysis/ReportLayouts.h"
#include "data/Firebird.h"
#include "presentation/ReportRenderer.h"
#include "support/InstalledProgram.h"
#include "support/PreviewProbe.h"
#include "support/PrintedPdf.h"
#include "support/ScriptedDialogs.h"
#include "support/UserLocale.h"

#include <QAction>
#include <QDir>
#include <QFontInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using report_rows::money;
using report_rows::Result;
using report_rows::Row;
using testing_support::PrintedPdf;

namespace {

// A solid colour, so pixel checks can tell logo from page.
const QColor kLogoBlue(0, 0, 255);

presentation::ReportHeading heading()
{
    // The 40×30 logo does not match its box's proportions, so the layout test can show it is
    // stretched to fill it.
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(kLogoBlue);
    // The texts are keyed by the field names the layouts print in the page header.
    return {{{"CLNT1", "PREFEITURA MUNICIPAL DE ARAPUTANGA"},
             {"ENDERE", "RUA DAS FLORES, 12 - CENTRO"},
             {"CGC", "12.345.678/0001-90"}},
            logo};
}

// Each test prints into its own temporary directory, removed with the fixture.
struct Reports : ::testing::Test {
    QTemporaryDir dir;

    PrintedPdf print(const presentation::ReportLayout& layout, const Result& result,
                     const presentation::ReportHeading& head = heading())
    {
        // A per-fixture counter gives each PDF its own name, so a test printing twice does not
        // overwrite a file it still reads.
        const QString path = dir.filePath(QString("report-%1.pdf").arg(++printed_));
        // The renderer works over the view, so the report follows the view's current order and
        // filter, as the ordering test shows.
        presentation::writeReportPdf(path,
                                     presentation::ReportRenderer(layout, *result.view, head));
        return PrintedPdf(path);
    }

    // Zero-pads to two digits: 3 gives 03 and 12 gives 12, matching captions such as Saldo Inicial
    // Mês 03.
    static QString twoDigits(int month) { return QString("%1").arg(month, 2, 10, QChar('0')); }

    // The amount stands under one of the captions: right below it, their widths overlapping.
    static void expectUnder(const PrintedPdf& pdf, const QString& caption, const QString& amount)
    {
        // The amount must occur exactly once on page 1, so which caption stands above it is
        // unambiguous.
        const QList<QRectF> amounts = pdf.find(1, amount);
        ASSERT_EQ(amounts.size(), 1) << amount.toStdString();
        const QRectF a = amounts[0];
        const QList<QRectF> captions = pdf.find(1, caption);
        EXPECT_TRUE(std::any_of(captions.begin(), captions.end(),
                                [&](const QRectF& c) {
                                    // Under means the amount's top is below the caption's top and
                                    // within 3 mm of its bottom, and the two overlap across; any
                                    // one matching caption is enough, since captions repeat on
                                    // every row.
                                    return a.top() > c.top() && a.top() - c.bottom() < 3.0 &&
                                           a.left() < c.right() && a.right() > c.left();
                                }))
            << amount.toStdString() << " under " << caption.toStdString();
    }

private:
    // Counts the PDFs this fixture instance has printed; only print changes it.
    int printed_ = 0;
};

// Lines of a page that match, their runs of blanks made one.
QStringList linesMatching(const QString& page, const QString& pattern)
{
    const QRegularExpression re(pattern);
    QStringList out;
    for (const QString& line : page.split('\n'))
        if (re.match(line).hasMatch())
            out << line.simplified();
    return out;
}

Row ledgerRow(qint64 entity, const QString& account, const QString& code = {},
              const QString& description = {})
{
    // Every ledger row carries a month-1 initial balance of 100 cents, printed as 1,00; other
    // month columns stay NULL, and empty code and description mean no finding.
    return {{"ENTIDADE", entity},
            {"CONTACONTABIL", account},
            {"SITUACAO", code},
            {"DESCSITUACAO", description},
            {"SALDOINICIAL1", money(100)}};
}

} // namespace

TEST_F(Reports, LedgerReportPrintsHeadingGroupBarCaptionsAmountsAndFindings)
{
    // One row exercises formatting: 123456 cents prints as 1.234,56, -1 as -0,01 and 123456789 as
    // 1.234.567,89.
    Row broken = ledgerRow(7, "111110101", "DF",
                           "SALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE FEVEREIRO");
    broken["SALDOINICIAL1"] = money(123456);
    broken["SALDOFINAL1"] = money(-1);
    broken["SALDOFINAL12"] = money(123456789);
    broken["SALDOINICIAL13"] = money(99999);    // months 13 and 14 are not printed
    broken["MOVIMENTOCREDITO1"] = money(55555); // nor the movements
    const Result result(analysis::ledgerAnalysis(), {broken, ledgerRow(7, "111110102")});

    // Brazilian amounts whatever the person's locale.
    const PrintedPdf pdf = [&] {
        // The C locale holds only while printing, so the test fails if the report took its
        // separators from the process locale instead of always printing Brazilian ones.
        const testing_support::ScopedLocale locale(testing_support::kCLocale);
        return print(analysis::ledgerReport(), result);
    }();

    const QStringList pages = pdf.pages();
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages[0];
    for (const char* text :
         {"PREFEITURA MUNICIPAL DE ARAPUTANGA", "RUA DAS FLORES, 12 - CENTRO", "12.345.678/0001-90",
          "Analise de Inconsistências Conta Contábil", "1.234,56", "-0,01", "1.234.567,89", "1,00"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    // A single page, so the page number reads 1 de 1.
    EXPECT_EQ(linesMatching(page, "Página: 1 de 1$").size(), 1);
    EXPECT_EQ(linesMatching(page, "^\\s*ENTIDADE:\\s+7$").size(), 1);
    // The CONTA caption appears once, in the header of the one entity group.
    EXPECT_EQ(linesMatching(page, "^\\s*CONTA$").size(), 1);
    EXPECT_EQ(linesMatching(page, "^\\s*111110101\\s+SALDO FINAL DE JANEIRO DIFERENTE DO SALDO "
                                  "INICIAL DE FEVEREIRO$")
                  .size(),
              1);
    // The second row has no finding, so its account stands alone on its line.
    EXPECT_EQ(linesMatching(page, "^\\s*111110102$").size(), 1);
    for (int month = 1; month <= 12; ++month) {
        // Each of the two rows prints its own twelve pairs of month captions, hence two of each.
        EXPECT_EQ(page.count(QString::fromUtf8("Saldo Inicial Mês ") + twoDigits(month)), 2);
        EXPECT_EQ(page.count(QString::fromUtf8("Saldo Final Mês ") + twoDigits(month)), 2);
    }
    // Months 13 and 14, the movements, a status column and US-style separators must not print.
    for (const char* absent : {"Mês 13", "Mês 14", "999,99", "555,55", "Status", "1,234.56"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(absent))) << absent;
    // December's final balance must sit under its own caption, not merely somewhere on the page.
    expectUnder(pdf, QString::fromUtf8("Saldo Final Mês 12"), "1.234.567,89");
}

TEST_F(Reports, CurrentAccountReportPrintsEveryMonthUnderItsOwnCaption)
{
    Row row{{"TAG", "CodigoFonteRecursos"},
            {"CONTA", "521110101"},
            {"CORRENTE", "01.110.0000 / 0000"},
            {"CAMPOS", "FonteRecursos / CodigoAplicacao"}};
    for (int m = 1; m <= 14; ++m) {
        // Month m gets m×100000+m cents initial and m×111111 cents final: month 10 gives 1000010
        // cents, printed 10.000,10, and 1111110 cents, printed 11.111,10, as in the table below.
        row["SALDOINICIAL" + QString::number(m)] = money(m * 100000 + m);
        row["SALDOFINAL" + QString::number(m)] = money(m * 111111);
    }
    // A second row with empty code and description, so its finding line prints empty.
    Row without{{"TAG", "CodigoFonteRecursos"},
                {"CONTA", "521110102"},
                {"CORRENTE", "02.200.0000 / 0000"},
                {"SITUACAO", ""},
                {"DESCSITUACAO", ""}};
    const Result result(analysis::currentAccountAnalysis(), {row, without});
    const PrintedPdf pdf = print(analysis::currentAccountReport(), result);

    const QString page = pdf.pages().value(0);
    EXPECT_TRUE(page.contains(QString::fromUtf8("Analise de Inconsistências Conta Corrente")));
    // The tag is printed alone in the group bar.
    EXPECT_EQ(linesMatching(page, "^\\s*CodigoFonteRecursos$").size(), 1); // in the group bar
    // The column header pairs the CONTA caption with the row's CAMPOS text.
    EXPECT_EQ(linesMatching(page, "^\\s*CONTA\\s+FonteRecursos / CodigoAplicacao$").size(), 1);
    EXPECT_EQ(linesMatching(page, "^\\s*521110101\\s+01.110.0000 / 0000$").size(), 1);
    EXPECT_FALSE(page.contains("Status"));
    EXPECT_FALSE(page.contains("1.400.014,00")); // month 14
    const char* const printed[12][2] = {
        {"1.000,01", "1.111,11"},   {"2.000,02", "2.222,22"},   {"3.000,03", "3.333,33"},
        {"4.000,04", "4.444,44"},   {"5.000,05", "5.555,55"},   {"6.000,06", "6.666,66"},
        {"7.000,07", "7.777,77"},   {"8.000,08", "8.888,88"},   {"9.000,09", "9.999,99"},
        {"10.000,10", "11.111,10"}, {"11.000,11", "12.222,21"}, {"12.000,12", "13.333,32"}};
    // Each month's two amounts must sit under that month's own captions.
    for (int m = 1; m <= 12; ++m) {
        expectUnder(pdf, QString::fromUtf8("Saldo Inicial Mês ") + twoDigits(m) + " ",
                    printed[m - 1][0]);
        expectUnder(pdf, QString::fromUtf8("Saldo Final Mês ") + twoDigits(m) + " ",
                    printed[m - 1][1]);
    }
    // The current account without a finding has an empty finding line.
    EXPECT_EQ(pdf.find(1, "DIFERENTE").size(), 0);

    const QString fonts = pdf.fonts();
    // The space after LiberationSans keeps the check from being met by the Bold face alone.
    for (const char* face : {"LiberationSans-Bold", "LiberationSans ", "LiberationSerif-Bold"})
        EXPECT_TRUE(fonts.contains(face)) << face << "\n" << fonts.toStdString();
}

TEST_F(Reports, SameMonthReportPrintsTheTagInTheBarAndTheAccountFirstOnEachRow)
{
    // Every amount is distinct, so each of the eight captions can be tied to exactly one amount.
    Row differs{{"TAG", "FonteRecursos"},
                {"CONTA", "111110101"},
                {"CORRENTE", "01.110.0000"},
                {"CAMPOS", "CodigoFonteRecursos"},
                {"SALDOINICIAL1", money(100001)},
                {"SALDOINICIAL2", money(200002)},
                {"MOVIMENTOCREDITO1", money(300003)},
                {"MOVIMENTOCREDITO2", money(400004)},
                {"MOVIMENTODEBITO1", money(500005)},
                {"MOVIMENTODEBITO2", money(600006)},
                {"SALDOFINAL1", money(700007)},
                {"SALDOFINAL2", money(800008)},
                {"SITUACAO", "DF"},
                {"DESCSITUACAO", "DEBITO DO XML 1 DIFERENTE DO DEBITO DO XML 2"}};
    // Only a row with a situation code prints its description.
    Row agrees{{"TAG", "FonteRecursos"},
               {"CONTA", "111110102"},
               {"CORRENTE", "02.200.0000"},
               {"SITUACAO", "  "},
               {"DESCSITUACAO", "SALDO FINAL DO XML 1 DIFERENTE DO SALDO FINAL DO XML 2"}};
    const Result result(analysis::sameMonthAnalysis(), {differs, agrees});
    const PrintedPdf pdf = print(analysis::sameMonthReport(), result);

    const QString page = pdf.pages().value(0);
    EXPECT_EQ(linesMatching(page, "^\\s*FonteRecursos$").size(), 1);
    EXPECT_EQ(linesMatching(page, "^\\s*111110101\\s+01.110.0000$").size(), 1);
    EXPECT_EQ(linesMatching(page, "^\\s*111110102\\s+02.200.0000$").size(), 1);
    EXPECT_EQ(linesMatching(page, "^\\s*DEBITO DO XML 1 DIFERENTE DO DEBITO DO XML 2$").size(), 1);
    // The agreeing row's code is blanks, so its description is not printed although it is set.
    EXPECT_FALSE(page.contains("SALDO FINAL DO XML 1"));
    EXPECT_FALSE(page.contains("Status"));
    const QList<std::pair<QString, QString>> pairs{
        {"Saldo Inicial XML 1", "1.000,01"}, {"Saldo Inicial XML 2", "2.000,02"},
        {"Credito XML 1", "3.000,03"},       {"Credito XML 2", "4.000,04"},
        {"Debito XML 1", "5.000,05"},        {"Debito XML 2", "6.000,06"},
        {"Saldo Final XML 01", "7.000,07"},  {"Saldo Final XML 2", "8.000,08"}};
    for (const auto& [caption, amount] : pairs) {
        // Each caption appears twice, once per row, while its amount appears only in the differing
        // row.
        EXPECT_EQ(pdf.find(1, caption).size(), 2) << caption.toStdString();
        expectUnder(pdf, caption, amount);
    }
}

TEST_F(Reports, AGroupThatFitsStartsOnTheNextPageAndALongOneRepeatsItsHeader)
{
    // Four ledger rows and their group header fill a page; five do not.
    QList<Row> rows;
    // Entities 1 and 2 get three accounts each and entity 3 six; an account is the entity followed
    // by an eight-digit zero-padded index, so entity 3, index 1 gives 300000001.
    const QList<std::pair<int, int>> groups{{1, 3}, {2, 3}, {3, 6}};
    for (const auto& [entity, count] : groups)
        for (int i = 1; i <= count; ++i)
            rows << ledgerRow(entity, QString("%1%2").arg(entity).arg(i, 8, 10, QChar('0')));
    const Result result(analysis::ledgerAnalysis(), rows);
    const PrintedPdf pdf = print(analysis::ledgerReport(), result);

    const QStringList pages = pdf.pages();
    // Four pages: group 1 alone, group 2 with the first account of group 3, then four accounts of
    // group 3 and its last one.
    ASSERT_EQ(pages.size(), 4);
    // Account lines are exactly nine digits, which leaves out finding and caption lines.
    const auto accounts = [&](int page) { return linesMatching(pages[page], "^\\s*\\d{9}$"); };
    const auto bars = [&](int page) { return linesMatching(pages[page], "ENTIDADE:"); };
    // Group 2 would fit after group 1 only split: it starts page 2 whole.
    EXPECT_EQ(accounts(0), (QStringList{"100000001", "100000002", "100000003"}));
    EXPECT_EQ(bars(0), QStringList{"ENTIDADE: 1"});
    // Group 3 fits on no page: it starts where it is and goes on with its header repeated.
    EXPECT_EQ(accounts(1), (QStringList{"200000001", "200000002", "200000003", "300000001"}));
    EXPECT_EQ(accounts(2), (QStringList{"300000002", "300000003", "300000004", "300000005"}));
    EXPECT_EQ(accounts(3), QStringList{"300000006"});
    EXPECT_EQ(bars(2), QStringList{"ENTIDADE: 3"});
    EXPECT_EQ(bars(3), QStringList{"ENTIDADE: 3"});
    // Every page numbers itself out of 4.
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(linesMatching(pages[page], QString("Página: %1 de 4$").arg(page + 1)).size(), 1)
            << page;
}

TEST_F(Reports, TheReportPrintsTheViewsRowsInItsOrderAndUnderItsFilter)
{
    // Given in entity order 1, 1, 2, but account 100000002 belongs to entity 2, so sorting by
    // account interleaves the entities.
    const Result result(analysis::ledgerAnalysis(), {ledgerRow(1, "100000001", "DF", "PRIMEIRA"),
                                                     ledgerRow(1, "100000003", "NE", "TERCEIRA"),
                                                     ledgerRow(2, "100000002", "DF", "SEGUNDA")});
    // Sorted by account, the entities alternate and each change opens a group.
    result.view->titleClick("CONTACONTABIL");
    // The pattern keeps only group bars and account lines.
    QStringList bars = linesMatching(print(analysis::ledgerReport(), result).pages().value(0),
                                     "ENTIDADE:|^\\s*100");
    EXPECT_EQ(bars, (QStringList{"ENTIDADE: 1", "100000001 PRIMEIRA", "ENTIDADE: 2",
                                 "100000002 SEGUNDA", "ENTIDADE: 1", "100000003 TERCEIRA"}));

    // The filter applies once turned on with setFiltered; the NE row then drops out, and the
    // report prints only the DF rows.
    result.view->setFilter(presentation::Filter::situation("DF"));
    result.view->setFiltered(true);
    bars = linesMatching(print(analysis::ledgerReport(), result).pages().value(0),
                         "ENTIDADE:|^\\s*100");
    EXPECT_EQ(bars, (QStringList{"ENTIDADE: 1", "100000001 PRIMEIRA", "ENTIDADE: 2",
                                 "100000002 SEGUNDA"}));
}

TEST_F(Reports, LogoGroupBarAndRedFindingStandWhereTheLayoutPutsThem)
{
    const Result result(
        analysis::currentAccountAnalysis(),
        {{{"TAG", "FonteRecursos"},
          {"CONTA", "111110101"},
          {"CORRENTE", "01"},
          {"SITUACAO", "DF"},
          {"DESCSITUACAO", "SALDO FINAL DE JANEIRO DIFERENTE DO SALDO INICIAL DE FEVEREIRO"}}});
    // Page 1 rasterised at 80 pixels per inch; the landscape page is 297 mm wide, about 935
    // pixels.
    const QImage page = print(analysis::currentAccountReport(), result).picture(1, 80);
    ASSERT_FALSE(page.isNull());
    ASSERT_NEAR(page.width(), 297 / 25.4 * 80, 1.0);
    // A point given in millimetres from the corner of the area inside the 6.35 mm margins.
    const auto at = [&](double left, double top) {
        // Millimetres become pixels by adding the margin, dividing by 25.4 and multiplying by 80:
        // left 9 gives (6.35 + 9) / 25.4 × 80 ≈ 48.
        return page.pixelColor(int((6.35 + left) / 25.4 * 80), int((6.35 + top) / 25.4 * 80));
    };
    const auto near = [](const QColor& a, const QColor& b) {
        // Colours count as near when their channel differences sum to under 30, allowing small
        // rendering differences.
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <
               30;
    };

    // The logo fills its box, 8.2 to 28.6 across and 2.1 to 22.2 down, stretched.
    for (const auto& [left, top] : {std::pair{9.0, 3.0}, {18.4, 12.1}, {27.8, 21.4}})
        EXPECT_TRUE(near(at(left, top), kLogoBlue)) << left << " " << top;
    for (const auto& [left, top] : {std::pair{7.0, 12.1}, {30.0, 12.1}, {18.4, 24.0}})
        EXPECT_TRUE(near(at(left, top), Qt::white)) << left << " " << top;

    // The group bar runs across the page under the page header (31.8 mm high).
    for (double left : {60.0, 150.0, 280.0})
        EXPECT_TRUE(near(at(left, 31.8 + 2.4), QColor(0xA6, 0xCA, 0xF0))) << left;
    EXPECT_TRUE(near(at(150.0, 31.8 + 6.5), Qt::white));

    // The finding line, in red, at 2.9 mm and 33.3 mm into the row under the group header.
    const double rowTop = 31.8 + 9.0;
    int red = 0;
    int redElsewhere = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Only strongly red pixels count: red at least 180, green and blue at most 90.
            if (c.red() < 180 || c.green() > 90 || c.blue() > 90)
                continue;
            // Each red pixel is converted back to millimetres inside the margins and checked
            // against a 4 mm band starting 33.3 mm into the row and 2.9 mm from the left.
            const double left = x * 25.4 / 80 - 6.35, top = y * 25.4 / 80 - 6.35;
            const bool inLine =
                left >= 2.9 && left < 150 && top >= rowTop + 33.3 && top < rowTop + 33.3 + 4.0;
            (inLine ? red : redElsewhere)++;
        }
    // Over 100 red pixels in the finding line and none anywhere else, so nothing else on the page
    // prints red.
    EXPECT_GT(red, 100);
    EXPECT_EQ(redElsewhere, 0);
}

// The ledger layout with one row on each page, for reports of many pages from few rows.
presentation::ReportLayout onePagePerRow()
{
    presentation::ReportLayout layout = analysis::ledgerReport();
    // With a detail band 150 mm high, one row fills the page under the headers, so N rows print N
    // pages.
    layout.detail.height = 150.0;
    return layout;
}

// Page caption and number where the layout puts them, and both inside the right margin
// (290.65 mm from the paper's left edge) whatever the page count: a long number moves them
// left together.
TEST_F(Reports, PageNumbersStayInsideTheMarginsAtAnyPageCount)
{
    const auto pageNumberWords = [](const PrintedPdf& pdf, int page, const QString& number) {
        const QList<QRectF> found = pdf.find(page, "Página: " + number);
        // Exactly one match per page; value(0) yields an empty rectangle when nothing is found,
        // after this EXPECT has already failed.
        EXPECT_EQ(found.size(), 1) << number.toStdString();
        return found.value(0);
    };
    // 297 mm paper width minus the 6.35 mm margin gives 290.65 mm.
    const double rightMargin = 297.0 - 6.35;

    const Result one(analysis::ledgerAnalysis(), {ledgerRow(1, "100000001")});
    const QRectF few = pageNumberWords(print(analysis::ledgerReport(), one), 1, "1 de 1");
    // With a short page count the text starts where the layout puts it, 263 mm into the printable
    // area, within 0.3 mm.
    EXPECT_NEAR(few.left(), 6.35 + 263.0, 0.3);
    EXPECT_LT(few.right(), rightMargin);

    QList<Row> rows;
    // Ten thousand rows at one per page give 10000 pages, so the longest page number is tested.
    for (int i = 1; i <= 10000; ++i)
        rows << ledgerRow(1, QString::number(100000000 + i));
    const Result many(analysis::ledgerAnalysis(), rows);
    const PrintedPdf pdf = print(onePagePerRow(), many);
    for (const auto& [page, number] : {std::pair{1, QString("1 de 10000")},
                                       {9999, QString("9999 de 10000")},
                                       {10000, QString("10000 de 10000")}}) {
        const QRectF at = pageNumberWords(pdf, page, number);
        EXPECT_LE(at.right(), rightMargin) << number.toStdString();
        // The right end stays within 2 mm of the margin for every length, so longer numbers shift
        // the text left by only as much as they need.
        EXPECT_GT(at.right(), rightMargin - 2.0) << number.toStdString(); // moved no further
    }
}

TEST(ReportFonts, ArialAndTimesNewRomanMapToTheirLiberationFaces)
{
    // Reports naming the Windows families resolve to the metric-compatible Liberation families.
    EXPECT_EQ(QFontInfo(presentation::reportFont({"Arial", 8})).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(presentation::reportFont({"Times New Roman", 8, true})).family(),
              "Liberation Serif");
}

TEST(ReportRefusal, NothingUnderTheFilterIsNotPrinted)
{
    testing_support::ScriptedDialogs dialogs;
    const Result result(analysis::ledgerAnalysis(), {ledgerRow(1, "100000001")});
    // Unfiltered, the view has a row, so nothing is refused and no dialog is shown.
    EXPECT_FALSE(analysis::nothingToPrint(*result.view, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());

    result.view->setFilter(presentation::Filter::situation("DF"));
    result.view->setFiltered(true);
    // Under a DF filter the only row, which has no situation, is hidden, so the warning is shown
    // once.
    EXPECT_TRUE(analysis::nothingToPrint(*result.view, dialogs));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8("Não há informações para Imprimir!!!"));
    EXPECT_EQ(dialogs.shown[0].caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(dialogs.shown[0].icon, ui::Icon::Warning);
}

namespace {

// Reports printed on a started installation, with the client and logo of its accounting
// database.
struct PrintingOnAnInstallation : testing_support::InstalledProgram {
    void execute(const QString& sql)
    {
        // A connection of its own to the installation's accounting database; tests close the data
        // module's datasets afterwards so they reread the changed rows.
        data::fb::Connection accounting;
        accounting.open({inst.accountingDatabase,
                         data::TDM::kAccountingUser,
                         data::TDM::kAccountingPassword,
                         {}});
        accounting.execute(sql);
    }
};

} // namespace

TEST_F(PrintingOnAnInstallation, ClientAndLogoComeFromTheirFirstRowsAndMissingRowsPrintBlank)
{
    dm->CDSCLIENTE.close(); // as an import leaves it: the report opens it again
    presentation::ReportHeading head = analysis::readReportHeading(*dm);
    EXPECT_EQ(head.texts.value("CLNT1"), tools::kDemoEntityName);
    EXPECT_EQ(head.texts.value("ENDERE"), QString::fromUtf8("PRAÇA DA MATRIZ, 100 - CENTRO"));
    EXPECT_EQ(head.texts.value("CGC"), "46.523.015/0001-35");
    // The installed logo is 64×64 pixels.
    EXPECT_EQ(head.picture.size(), QSize(64, 64));

    // A logo that is no picture and then no rows at all: blank, never an error.
    execute("UPDATE LOGO SET LOGO = 'not a picture'");
    dm->CdsLogo.close();
    // A logo value that does not load as an image gives a null picture rather than an error.
    EXPECT_TRUE(analysis::readReportHeading(*dm).picture.isNull());
    execute("DELETE FROM CADCLI");
    execute("DELETE FROM LOGO");
    dm->CDSCLIENTE.close();
    dm->CdsLogo.close();
    // With CADCLI and LOGO empty, every heading text is empty and the picture null.
    head = analysis::readReportHeading(*dm);
    EXPECT_EQ(head.texts.value("CLNT1"), "");
    EXPECT_EQ(head.texts.value("CGC"), "");
    EXPECT_TRUE(head.picture.isNull());

    const Result result(analysis::ledgerAnalysis(), {ledgerRow(1, "100000001")});
    QTemporaryDir folder;
    const QString path = folder.filePath("blank.pdf");
    // saveReportPdf returns the page count, 1 here.
    ASSERT_EQ(analysis::saveReportPdf(path, analysis::ledgerReport(), *result.view, *dm), 1);
    const QString page = PrintedPdf(path).pages().value(0);
    EXPECT_TRUE(page.contains(QString::fromUtf8("Analise de Inconsistências Conta Contábil")));
    EXPECT_TRUE(page.contains("100000001"));
    // The wait indicator shows the generation text and then the completion percentage.
    EXPECT_EQ(seams.waits.texts, (QStringList{QString::fromUtf8("Gerando Relatório..."),
                                              QString::fromUtf8("100% Concluído...")}));
}

TEST_F(PrintingOnAnInstallation, PrintReportPreviewsOrRefusesAndPresetsPdfWhereTheLayoutSays)
{
    const Result result(analysis::currentAccountAnalysis(),
                        {{{"TAG", "FonteRecursos"}, {"CONTA", "1"}, {"CORRENTE", "01"}}});
    testing_support::PreviewProbe probe;
    // Armed before printReport so it observes the preview that opens during the call.
    probe.arm();
    analysis::printReport(nullptr, analysis::currentAccountReport(), *result.view, *dm);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.pages, 1);
    EXPECT_TRUE(probe.maximised);
    EXPECT_EQ(probe.format, QPrinter::PdfFormat);
    // The preview's printer is preset to PDF output at Report.pdf in the Documents folder.
    EXPECT_EQ(probe.outputFile,
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath("Report.pdf"));
    EXPECT_TRUE(seams.dialogs.shown.empty());

    result.view->setFilter(presentation::Filter::situation("DF"));
    result.view->setFiltered(true);
    testing_support::PreviewProbe none;
    none.arm();
    analysis::printReport(nullptr, analysis::sameMonthReport(), *result.view, *dm);
    // processEvents lets anything queued by printReport run, so the check that no preview opened
    // is meaningful.
    QApplication::processEvents();
    EXPECT_FALSE(none.opened);
    ASSERT_EQ(seams.dialogs.shown.size(), 1u);
    EXPECT_EQ(seams.dialogs.shown[0].text,
              QString::fromUtf8("Não há informações para Imprimir!!!"));
}

// A report of more pages than the preview should build unasked says how many it will have;
// No (the default) shows nothing.
TEST_F(PrintingOnAnInstallation, ALongReportSaysItsPageCountFirstAndGoesOnOnlyOnYes)
{
    // Accounts 100000001 upward; with onePagePerRow, count rows give count pages.
    const auto rows = [](int count) {
        QList<Row> out;
        for (int i = 1; i <= count; ++i)
            out << ledgerRow(1, QString::number(100000000 + i));
        return out;
    };
    // One page over the limit triggers the question; the message's 501 pages means the limit is
    // 500.
    const Result asked(analysis::ledgerAnalysis(), rows(analysis::kPagesWithoutAsking + 1));
    testing_support::PreviewProbe stopped;
    stopped.arm();
    analysis::printReport(nullptr, onePagePerRow(), *asked.view, *dm);
    QApplication::processEvents();
    EXPECT_FALSE(stopped.opened);
    ASSERT_EQ(seams.dialogs.shown.size(), 1u);
    const auto& question = seams.dialogs.shown[0];
    EXPECT_EQ(question.text, QString::fromUtf8("O relatório terá 501 páginas e pode demorar a ser "
                                               "montado.\rDeseja continuar?"));
    EXPECT_EQ(question.caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.defaultButton, ui::Answer::No);

    // Yes is queued first, so this call goes on and builds all the pages.
    seams.dialogs.answers.push_back(ui::Answer::Yes);
    testing_support::PreviewProbe wanted;
    wanted.arm();
    analysis::printReport(nullptr, onePagePerRow(), *asked.view, *dm);
    ASSERT_TRUE(wanted.opened);
    EXPECT_EQ(wanted.pages, analysis::kPagesWithoutAsking + 1);

    const Result unasked(analysis::ledgerAnalysis(), rows(analysis::kPagesWithoutAsking));
    testing_support::PreviewProbe shown;
    shown.arm();
    // At exactly the limit no question is asked: the dialog count stays at the two questions from
    // before.
    analysis::printReport(nullptr, onePagePerRow(), *unasked.view, *dm);
    EXPECT_TRUE(shown.opened);
    EXPECT_EQ(seams.dialogs.shown.size(), 2u);
}

// "Salvar PDF" in the preview writes the report where the person says and tells where.
TEST_F(PrintingOnAnInstallation, SalvarPdfInThePreviewWritesTheFileAndSaysWhere)
{
    const Result result(analysis::ledgerAnalysis(),
                        {ledgerRow(1, "100000001"), ledgerRow(2, "100000002")});
    QTemporaryDir folder;
    const QString path = folder.filePath("analise.pdf");
    // The scripted save dialog hands back this path when the preview asks where to save.
    seams.dialogs.saveFiles.push_back(path);
    bool saved = false;
    // Runs once printReport's modal preview is spinning the event loop: triggers the preview's
    // Salvar PDF action, then rejects the preview so printReport returns.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        if (auto* save = preview->findChild<QAction*>("SalvarPdf")) {
            EXPECT_EQ(save->text(), "Salvar PDF");
            save->trigger();
            saved = true;
        }
        preview->reject();
    });
    analysis::printReport(nullptr, analysis::ledgerReport(), *result.view, *dm);
    ASSERT_TRUE(saved);
    // Report.pdf is the name offered in the save dialog.
    EXPECT_EQ(seams.dialogs.suggestedNames.back(), "Report.pdf");
    const QStringList pages = PrintedPdf(path).pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("100000002"));
    ASSERT_FALSE(seams.dialogs.shown.empty());
    // The confirmation gives the path after a carriage return, with an information icon.
    EXPECT_EQ(seams.dialogs.shown.back().text, QString::fromUtf8("Relatório salvo em:\r") + path);
    EXPECT_EQ(seams.dialogs.shown.back().icon, ui::Icon::Information);
}
