#pragma once

#include <QString>
#include <stdexcept>

namespace ui {

// Every error the program raises carries the text the person will read.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Text that is not a valid number or date where one is needed.
class ConversionError : public Error {
public:
    using Error::Error;
    static ConversionError notInteger(const QString& text)
    {
        return ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
};

// Errors of record sets and fields, worded in English as the exception handler expects
// ("Field 'X' not found", "Cannot perform this operation on a closed dataset", ...).
class DataAccessError : public Error {
public:
    using Error::Error;
};

// Parses a whole decimal integer as the program's conversions do: blanks around it are
// allowed, anything else raises the conversion error.
qint64 toInteger(const QString& text);

} // namespace ui
