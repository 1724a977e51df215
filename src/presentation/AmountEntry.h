#pragma once

#include "data/Amount.h"

#include <QLocale>

namespace presentation {

// An amount typed into a grid cell, read as the person means it: the locale's own display
// form ("1.234,56" under pt_BR, "1,234.56" under C), the Brazilian form, a bare decimal comma
// or point ("1234,56", "1234.56", "1234.5"), or whole units. When both separators appear the
// last one is the decimal separator; a lone separator followed by one or two digits is one too;
// otherwise the locale's group separator groups thousands. Anything else - misplaced groups,
// more than two decimals, letters - raises failures::ConversionError; blank text is the empty
// amount.
data::Amount typedAmount(const QString& text, const QLocale& locale);

} // namespace presentation
