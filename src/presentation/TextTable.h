#pragma once

#include "presentation/TextLines.h"

#include <QByteArray>

class QAbstractItemModel;

namespace presentation {

// The rows of a result view, or of any proxy over a result set, in its order, one line each:
// the header of the fields' titles (the grid's columns, then the other fields), then the
// values of every field as loaded. Amounts are written "1234.50" in Tsv, "1234,50" in Csv (no
// thousands separator); an absent value is empty.
QByteArray textTable(const QAbstractItemModel& view, TextForm form);

} // namespace presentation
