#include "presentation/ReportPreview.h"

#include "ui/Progress.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace presentation {

namespace {

// The zoom goes in through the dialog's own zoom box, so its fit buttons and the box agree
// with what the preview shows.
void zoomTo80Percent(QPrintPreviewDialog& dialog)
{
    auto* zoom = dialog.findChild<QComboBox*>();
    if (!zoom)
        return;
    zoom->lineEdit()->setText(QStringLiteral("80%"));
    emit zoom->lineEdit()->editingFinished();
}

} // namespace

void previewReport(QWidget* parent, const ReportRenderer& renderer, ui::WaitWindows& waits)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reportPageLayout());
    printer.setDocName(kReportDocumentName);
    if (renderer.layout().presetPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(QStringLiteral("Report.pdf")));
    }

    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* device) {
        auto progress = waits.openPlain(QStringLiteral("Gerando Relatório..."));
        renderer.render(*device, progress.get());
    });
    dialog.setWindowState(Qt::WindowMaximized);
    zoomTo80Percent(dialog);
    dialog.exec();
}

} // namespace presentation
