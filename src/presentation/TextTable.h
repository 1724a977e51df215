#pragma once

#include "presentation/TextLines.h"

#include <QByteArray>

namespace presentation {

class ResultView;

// The rows of a result view in its order, one line each: the header of the fields' titles (the
// grid's columns, then the other fields), then the values of every field. Amounts are written
// "1234.50" in Tsv, "1234,50" in Csv (no thousands separator); an absent value is empty.
QByteArray textTable(const ResultView& view, TextForm form);

} // namespace presentation
