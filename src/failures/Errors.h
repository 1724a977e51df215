#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// The program-wide exceptions: every layer raises them, the application-wide handler reads
// them. They sit below every other folder so that each may throw them.
namespace failures {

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

// Text that is not a valid number or date where one is needed. The exception handler shows
// the message after its own words, so each wording is built here, once.
class ConversionError : public Error {
public:
    using Error::Error;
    static ConversionError notInteger(const QString& text);
    static ConversionError notAmount(const QString& text);
};

// Errors of record sets, fields and tables. The exception handler chooses its message by the
// kind, never by the wording; the names it shows travel as arguments. The message words the
// condition as record sets do, built once by the factories below for the conditions this
// program raises.
class DataAccessError : public Error {
public:
    // In the order of the exception handler's table; the arguments each kind carries.
    enum class Kind {
        FieldNotFound,      // field, record set (empty when the field is not in one)
        FieldTypeChanged,   // field
        KeyViolation,       // a row with that key exists
        MasterHasDetails,   // the row has rows that depend on it
        InvalidDate,        //
        FieldMustHaveValue, // field
        RecordLocked,       // another user holds the row
        RecordDeleted,      // another user deleted the row
        FieldValueRequired, // field
        ClosedDataset,      //
        NoDefaultPrinter,   //
        TableDoesNotExist,  // file
        NotInEditMode,      //
        CannotFocus,        //
        EmptyDataset,       //
        CircularDatalinks,  //
        InvalidNumber,      //
        DuplicateKey,       // a key violation worded at length: the message says which
        InvalidInput,       //
        OutOfRange,         // value, field, lowest, highest
        ConnectionBroken,   // the message says how
        Other,              // the message says it all
    };

    // An error of another kind than those this program raises itself.
    DataAccessError(Kind kind, const QString& message, QStringList arguments = {})
        : Error(message), kind_(kind), arguments_(std::move(arguments))
    {
    }
    // An error with a message of its own and nothing the handler knows it by.
    explicit DataAccessError(const QString& message) : DataAccessError(Kind::Other, message) {}

    static DataAccessError fieldNotFound(const QString& field, const QString& recordSet = {});
    static DataAccessError fieldMustHaveValue(const QString& field);
    static DataAccessError closedDataset();
    static DataAccessError tableDoesNotExist(const QString& file);
    static DataAccessError notInEditMode();
    static DataAccessError recordOutOfRange(qsizetype row);
    // A field read or written as a type it is not ("an amount", "a text").
    static DataAccessError fieldIsNot(const QString& field, const QString& type);

    Kind kind() const { return kind_; }
    const QStringList& arguments() const { return arguments_; }

private:
    Kind kind_;
    QStringList arguments_;
};

} // namespace failures
