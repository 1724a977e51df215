#include "analysis/PrintReport.h"

#include "analysis/Reports.h"
#include "data/DataModule.h"
#include "presentation/ReportPreview.h"

namespace analysis {

void printReport(QWidget* parent, const presentation::ReportLayout& layout,
                 const presentation::ResultView& view, data::TDM& dm)
{
    if (nothingToPrint(view, dm.env.dialogs))
        return;
    const presentation::ReportRenderer renderer(layout, view, readReportHeading(dm));
    presentation::previewReport(parent, renderer, dm.env.waits);
}

} // namespace analysis
