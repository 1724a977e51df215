#pragma once

#include <QByteArray>
#include <QStringList>

namespace presentation {

// The two text forms of a table.
//   Tsv: cells separated by tabs, lines by line feeds; a tab or line break inside a cell
//        becomes a blank, so no column shifts.
//   Csv: for spreadsheets in Brazil: ";" between cells, a cell quoted when it holds ";", a
//        quote or a line break, CRLF line ends, and a UTF-8 byte-order mark before the first.
enum class TextForm { Tsv, Csv };

// One line of the table, its line end included.
QString textLine(const QStringList& cells, TextForm form);

// The lines as the file's bytes.
QByteArray textFile(const QString& lines, TextForm form);

} // namespace presentation
