#pragma once

#include <QByteArray>
#include <QString>

class QAbstractItemModel;

namespace presentation {

// How the rows of a result view sit on their sheet.
struct SheetLayout {
    QString name;          // the sheet's tab: at most 31 characters, none of []:*?/\ .
    int frozenColumns = 0; // leading columns that stay in sight beside the frozen header row
};

// The rows of a result view, or of any proxy over a result set, in its order, as an Excel
// workbook (.xlsx) of one sheet: a header row of the fields' titles (the grid's columns, then
// the other fields) under an auto-filter, then one row per view row with its values as loaded.
// Integers and amounts are numbers, amounts formatted "#,##0.00" and an absent value left
// blank; texts are texts. A row that a rule of the view colours (a finding) is filled with the
// rule's background (RuleBackgroundRole). It prints on A4 in landscape, as wide as one page,
// the header row on every page. Raises failures::Error when the workbook cannot be made.
QByteArray workbook(const QAbstractItemModel& view, const SheetLayout& layout);

} // namespace presentation
