#pragma once

#include "presentation/ReportLayout.h"

class QAbstractItemModel;
class QWidget;

namespace data {
class TDM;
}

namespace analysis {

inline constexpr int kPagesWithoutAsking = 500;

// "Imprimir Dados" of the analysis windows: the rows the grid shows, in its order and under
// its filter, printed with the window's layout and the client and logo of the accounting
// database, first on screen in the print preview. Without rows it says so and shows nothing;
// a report of more than kPagesWithoutAsking pages, which takes a while and much memory to
// preview, says how many pages it will have and goes on only on Yes. Messages and the wait
// window go through the data module's seams.
void printReport(QWidget* parent, const presentation::ReportLayout& layout,
                 const QAbstractItemModel& view, data::TDM& dm);

} // namespace analysis
