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

QString unstorableCharacterMessage(qint64 line, const QString& field, char32_t c);

QString invalidAmountMessage(qint64 line, const QString& field, const QString& text,
                             data::AmountFault fault);

} // namespace intake
