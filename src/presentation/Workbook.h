#pragma once

#include <QByteArray>
#include <QString>

namespace presentation {

class ResultView;

// How the rows of a result view sit on their sheet.
struct SheetLayout {
    QString name;          // the sheet's tab: at most 31 characters, none of []:*?/\ .
    int frozenColumns = 0; // leading columns that stay in sight beside the frozen header row
};

// The rows of a result view in its order, as an Excel workbook (.xlsx) of one sheet: a header
// row of the fields' titles (the grid's columns, then the other fields) under an auto-filter,
// then one row per view row. Integers and amounts are numbers, amounts formatted "#,##0.00"
// and an absent value left blank; texts are texts. A row that a rule of the view colours (a
// finding) is filled with the background the view answers for it. It prints on A4 in
// landscape, as wide as one page, the header row on every page. Raises ui::Error when the
// workbook cannot be made.
QByteArray workbook(const ResultView& view, const SheetLayout& layout);

} // namespace presentation
