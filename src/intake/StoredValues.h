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

// An integer as the record sets and the analysis database hold one (32 bits), written with
// blanks around it or not; nothing for any other text.
std::optional<qint32> storableInteger(const QString& text);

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
