#include "presentation/ReportPreview.h"

#include "ui/Progress.h"
#include "ui/UserDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// "Salvar PDF" on the preview's toolbar: the report written to the PDF file the person names,
// then where it went.
void addSavePdf(QPrintPreviewDialog& dialog, const ReportRenderer& renderer,
                ui::UserDialogs& dialogs, ui::WaitWindows& waits)
{
    auto* toolbar = dialog.findChild<QToolBar*>();
    if (!toolbar)
        return;
    toolbar->addSeparator();
    QAction* save = toolbar->addAction(dialog.style()->standardIcon(QStyle::SP_DialogSaveButton),
                                       QStringLiteral("Salvar PDF"));
    save->setObjectName(QStringLiteral("SalvarPdf"));
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(save)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(save, &QAction::triggered, &dialog, [&renderer, &dialogs, &waits] {
        const QString path = dialogs.saveFile(QStringLiteral("PDF|*.pdf"),
                                              kReportDocumentName + QStringLiteral(".pdf"));
        if (path.isEmpty())
            return;
        {
            auto progress = waits.openPlain(kDrawingReport);
            writeReportPdf(path, renderer, progress.get());
        }
        dialogs.inform(QStringLiteral("Relatório salvo em:\r") + QDir::toNativeSeparators(path),
                       QStringLiteral("Atenção"), ui::Icon::Information);
    });
}

} // namespace

void previewReport(QWidget* parent, const ReportRenderer& renderer, ui::UserDialogs& dialogs,
                   ui::WaitWindows& waits)
{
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
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&](QPrinter* device) {
                             auto progress = waits.openPlain(kDrawingReport);
                             renderer.render(*device, progress.get());
                         });
        addSavePdf(dialog, renderer, dialogs, waits);
        dialog.setWindowState(Qt::WindowMaximized);
        zoomTo80Percent(dialog);
        dialog.exec();
    }
#ifdef __GLIBC__
    // The preview kept every page as a recorded picture, tens of kilobytes each, in blocks the
    // C library keeps for itself once they are freed unless it is asked to give them back.
    malloc_trim(0);
#endif
}

} // namespace presentation
