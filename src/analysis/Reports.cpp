/*
 * Holds what preview and PDF printing share: the empty-grid check that warns, and the heading read
 * from the client and logo record sets on the accounting connection. It also writes a report to
 * PDF and returns its page count.
 */
#include "analysis/Reports.h"

#include "data/DataModule.h"

#include <QAbstractItemModel>

namespace analysis {

namespace {

// A record set read for a report is opened once and then read where it stands.
void openIfClosed(data::TDM& dm, data::QueryRecordSet& recordSet)
{
    if (!recordSet.isOpen())
        recordSet.open(dm.Conexao->connection());
}

} // namespace

bool nothingToPrint(const QAbstractItemModel& view, ui::UserDialogs& dialogs)
{
    if (view.rowCount() > 0)
        return false;
    dialogs.inform(QStringLiteral("Não há informações para Imprimir!!!"), QStringLiteral("Atenção"),
                   ui::Icon::Warning);
    return true;
}

presentation::ReportHeading readReportHeading(data::TDM& dm)
{
    presentation::ReportHeading heading;
    openIfClosed(dm, dm.CDSCLIENTE);
    for (const char* field : {"CLNT1", "ENDERE", "CGC"}) {
        const QString name = QLatin1String(field);
        heading.texts.insert(name, dm.CDSCLIENTE.field(name).toString());
    }
    openIfClosed(dm, dm.CdsLogo);
    heading.picture = QImage::fromData(dm.CdsLogo.field(QStringLiteral("LOGO")).toByteArray());
    return heading;
}

std::optional<int> saveReportPdf(const QString& path, const presentation::ReportLayout& layout,
                                 const QAbstractItemModel& view, data::TDM& dm)
{
    if (nothingToPrint(view, dm.env.dialogs))
        return std::nullopt;
    const presentation::ReportRenderer renderer(layout, view, readReportHeading(dm));
    // The heading is read and the renderer built before the wait window opens. The window stays
    // open until the function returns, and the page count is read after the file is written.
    auto progress = dm.env.waits.openPlain(presentation::kDrawingReport);
    presentation::writeReportPdf(path, renderer, progress.get());
    return renderer.pageCount();
}

} // namespace analysis
