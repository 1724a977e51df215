#pragma once

#include "presentation/ReportRenderer.h"

#include <optional>

class QAbstractItemModel;

namespace data {
class TDM;
}
namespace ui {
class UserDialogs;
}

namespace analysis {

// "Imprimir Dados" with no row under the grid's filter says so and prints nothing: true then.
bool nothingToPrint(const QAbstractItemModel& view, ui::UserDialogs& dialogs);

// The report heading from the accounting database: CLNT1, ENDERE and CGC of the client's
// first row, and the LOGO picture of the logo table's first row. Each record set is opened
// when it is closed (an import leaves the client's closed). A missing row, an empty column
// or a picture that cannot be read prints blank.
presentation::ReportHeading readReportHeading(data::TDM& dm);

// The batch command's "Imprimir Dados": the preview's pages written to a PDF file, with the
// wait window's progress. The page count; nothing when there was nothing to print.
std::optional<int> saveReportPdf(const QString& path, const presentation::ReportLayout& layout,
                                 const QAbstractItemModel& view, data::TDM& dm);

} // namespace analysis
