#pragma once

#include "app/cli/CommandLine.h"

#include <QByteArray>

namespace presentation {
class ResultView;
}

namespace cli {

// The rows of a result view in its order, one line each: the header of column titles (the
// grid's, then the names of the fields the grid has no column for), then the values of every
// field.
//   Tsv: tab-separated, amounts "1234.50", an absent month empty.
//   Csv: for spreadsheets in Brazil: ";" separator, decimal comma, CRLF line ends, UTF-8 with
//        a byte-order mark, a cell quoted when it holds a separator, a quote or a line break.
QByteArray findingsTable(const presentation::ResultView& view, Format format);

} // namespace cli
