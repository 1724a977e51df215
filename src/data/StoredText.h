#pragma once

#include <QByteArray>
#include <QString>

namespace data {

// How the database compares and groups stored texts (character set NONE): byte by byte in the
// code page, the shorter of two texts padded with blanks, so trailing blanks never count; NULL
// groups apart from any text, the empty one included. The database decides these everywhere
// it can. The program follows it only where it must know before the database sees the values:
// the monthly sums an import checks before it deletes anything, and the chart of accounts read
// once for a load. Its tests hold these rules to the engine's.

// The form under which two texts compare equal exactly when the database says they do.
QByteArray comparedText(const QByteArray& win1252);
QString comparedText(const QString& text);

// Adds a text field to a key of several fields under which two rows fall together exactly
// when the database's GROUP BY puts them together; a null QByteArray stands for NULL.
void appendGroupKey(QByteArray& key, const QByteArray& win1252);

} // namespace data
