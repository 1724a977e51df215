#pragma once

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

namespace testing_support {

// What the print preview showed when it opened; the probe closes it right after looking.
// Tests that use it link Qt's print support (through qui_presentation_widgets).
struct PreviewProbe {
    bool opened = false;
    bool maximised = false;
    double zoom = 0;
    int pages = 0;
    QString docName;
    QPageLayout pageLayout;
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString outputFile;

    // Call right before the action that should open the preview.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            maximised = dialog->windowState().testFlag(Qt::WindowMaximized);
            const auto* preview = dialog->findChild<QPrintPreviewWidget*>();
            zoom = preview->zoomFactor();
            pages = preview->pageCount();
            const QPrinter* printer = dialog->printer();
            docName = printer->docName();
            pageLayout = printer->pageLayout();
            format = printer->outputFormat();
            outputFile = printer->outputFileName();
            dialog->reject();
        });
    }
};

} // namespace testing_support
