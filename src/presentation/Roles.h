#pragma once

#include <Qt>

namespace presentation {

// Roles the result models answer besides Qt's own. A proxy stacked over them passes every
// role through, so whatever reads these reads the rows in the proxy's order.
enum Role {
    // Cells. Background of a selected or focused cell.
    SelectedBackgroundRole = Qt::UserRole + 1,
    // Its text colour.
    SelectedForegroundRole,
    // The row's hint text; invalid when the view has no hint field.
    HintRole,
    // The background a rule gives the row by the values it holds, never by values typed over
    // them; invalid for a row no rule names.
    RuleBackgroundRole,
    // The value as loaded, never a value typed over it: invalid for NULL, otherwise a
    // QString, a qint64 or a data::Amount by the field's kind. What counts, prints and
    // exports reads this; Qt::DisplayRole is what the grid shows.
    ValueRole,

    // Horizontal header sections. The field's name, as layouts and rules name it.
    FieldNameRole,
    // Its kind, an int of FieldKind.
    FieldKindRole,
    // Whether the grid shows a column for it.
    GridColumnRole,
};

} // namespace presentation
