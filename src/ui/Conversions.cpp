/*
 * Parses blank-trimmed decimal text as a qint64 and throws the conversion error for anything else,
 * overflow included.
 */
#include "ui/Conversions.h"

#include "failures/Errors.h"

namespace ui {

qint64 toInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw failures::ConversionError::notInteger(text);
    return value;
}

} // namespace ui
