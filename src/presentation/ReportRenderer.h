#pragma once

#include "presentation/ModelFields.h"
#include "presentation/ReportLayout.h"

#include <QFont>

class QPagedPaintDevice;

namespace ui {
class Progress;
}

namespace presentation {

// The font a report item prints with: Arial and Times New Roman named explicitly by their
// Liberation faces, so no font substitution of the system is needed.
QFont reportFont(const ReportFont& font);

// Prints a layout over the rows of a view (or of any proxy over a result set), in the view's
// order and under its filter, with the values as loaded. One
// routine draws for the preview, the printer and PDF files: a counting pass finds the page
// count for "page N of M", then the pages are drawn one after the other, so a device that
// writes each finished page away (a PDF file) keeps no more than one page in memory.
class ReportRenderer {
public:
    ReportRenderer(const ReportLayout& layout, const QAbstractItemModel& view,
                   ReportHeading heading);

    const ReportLayout& layout() const { return layout_; }

    // Pages on a device with the report's page layout.
    int pageCount() const;
    // Draws every page on the device, starting on its current page. The percentage of rows
    // drawn goes to the progress, when there is one. Raises failures::Error when the device cannot
    // be painted on.
    void render(QPagedPaintDevice& device, ui::Progress* progress = nullptr) const;

private:
    class Sink;
    class Counter;
    class Painter;
    void paginate(double pageHeight, Sink& sink) const;
    int groupRowsUpTo(int first, int limit) const;

    const ReportLayout& layout_;
    const QAbstractItemModel& view_;
    ReportHeading heading_;
    ModelFields fields_;
    int groupColumn_;
};

// The wait window's text while the pages are drawn.
inline const QString kDrawingReport = QStringLiteral("Gerando Relatório...");

// Writes the report into a PDF file. Raises failures::Error when the file cannot be written.
void writeReportPdf(const QString& path, const ReportRenderer& renderer,
                    ui::Progress* progress = nullptr);

} // namespace presentation
