/*
 * Shows the print preview of a grid's rows with a layout. It stops when there are no rows and asks
 * first when the report would run past kPagesWithoutAsking pages.
 */
#include "analysis/PrintReport.h"

#include "analysis/Reports.h"
#include "data/DataModule.h"
#include "presentation/ReportPreview.h"

#include <QAbstractItemModel>
#include <QLocale>

namespace analysis {

void printReport(QWidget* parent, const presentation::ReportLayout& layout,
                 const QAbstractItemModel& view, data::TDM& dm)
{
    if (nothingToPrint(view, dm.env.dialogs))
        return;
    const presentation::ReportRenderer renderer(layout, view, readReportHeading(dm));
    // The page count is known before any preview. 500 pages goes on without asking; 1234 pages
    // asks, with the count shown as "1.234" in Brazilian Portuguese.
    if (const int pages = renderer.pageCount(); pages > kPagesWithoutAsking) {
        const QString count = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(pages);
        if (!dm.env.dialogs.askYesNo(
                QStringLiteral("O relatório terá %1 páginas e pode demorar a ser montado.\r"
                               "Deseja continuar?")
                    .arg(count),
                QStringLiteral("Atenção")))
            return;
    }
    presentation::previewReport(parent, renderer, dm.env.dialogs, dm.env.waits);
}

} // namespace analysis
