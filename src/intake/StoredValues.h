#pragma once

#include "data/Amount.h"

#include <QString>
#include <QStringView>
#include <optional>

// A document's value is stored exactly as written or the document is refused, before anything
// is deleted, with the line, the field (the element's name as written) and the value. These
// are the checks and the words of those refusals.
namespace intake {

// The first character of the text that cannot be stored as written: a control character
// (tab and line ends aside) or one the analysis database's Windows-1252 text does not have.
std::optional<char32_t> firstUnstorableCharacter(QStringView text);

// A whole decimal number as XML writes one: blanks (space, tab, line ends) around it, an
// optional sign and ASCII digits; nothing for any other text or beyond 64 bits.
std::optional<qint64> integerValue(QStringView text);
// The same within the 32 bits the record sets and the analysis database hold.
std::optional<qint32> storableInteger(const QString& text);
// The text without the blanks XML allows around a value.
QStringView withoutBlanks(QStringView text);

// A value as a message shows it: a long one is cut, so that no message echoes a huge value.
QString shownValue(const QString& value);

QString unstorableCharacterMessage(qint64 line, const QString& field, char32_t c);

QString invalidAmountMessage(qint64 line, const QString& field, const QString& text,
                             data::AmountFault fault);

// An integer field (month, entity, the identifying codes with an integer normal form).
QString invalidIntegerMessage(qint64 line, const QString& field, const QString& text);

// A value longer than the column that keeps it.
QString tooLongMessage(qint64 line, const QString& field, const QString& text, int width);

// A nature that is not one letter.
QString invalidNatureMessage(qint64 line, const QString& field, const QString& text);

// An element that a record (or the document) may hold once, held again.
QString repeatedElementMessage(qint64 line, const QString& field, const QString& text,
                               qint64 firstLine);

// A ledger record without one of its eight values.
QString incompleteRecordMessage(qint64 line, const QString& record, const QString& field);

} // namespace intake
