/*
 * Builds each error this program raises with its fixed English wording. Data access errors also
 * get the kind and the arguments the handler reads.
 */
#include "failures/Errors.h"

namespace failures {

ConversionError ConversionError::notInteger(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

ConversionError ConversionError::notAmount(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

DataAccessError DataAccessError::fieldNotFound(const QString& field, const QString& recordSet)
{
    // For example, field "Id" in "Orders" gives "Orders: Field 'Id' not found" with arguments {Id,
    // Orders}. An empty record set drops the prefix but still keeps an empty second argument.
    const QString prefix = recordSet.isEmpty() ? QString() : recordSet + QStringLiteral(": ");
    return {Kind::FieldNotFound,
            prefix + QStringLiteral("Field '%1' not found").arg(field),
            {field, recordSet}};
}

DataAccessError DataAccessError::fieldMustHaveValue(const QString& field)
{
    return {Kind::FieldMustHaveValue,
            QStringLiteral("Field '%1' must have a value").arg(field),
            {field}};
}

DataAccessError DataAccessError::closedDataset()
{
    return {Kind::ClosedDataset,
            QStringLiteral("Cannot perform this operation on a closed dataset")};
}

DataAccessError DataAccessError::tableDoesNotExist(const QString& file)
{
    return {Kind::TableDoesNotExist,
            QStringLiteral("Table does not exist. File: %1").arg(file),
            {file}};
}

DataAccessError DataAccessError::notInEditMode()
{
    return {Kind::NotInEditMode, QStringLiteral("Dataset not in edit or insert mode")};
}

DataAccessError DataAccessError::recordOutOfRange(qsizetype row)
{
    // This uses the message-only constructor, so the kind is Other and there are no arguments. The
    // message is all the handler gets.
    return DataAccessError(QStringLiteral("Record %1 out of range").arg(row));
}

DataAccessError DataAccessError::fieldIsNot(const QString& field, const QString& type)
{
    // The two-argument arg fills %1 and %2 in one pass. A field name containing "%2" is therefore
    // not replaced by the type.
    return DataAccessError(QStringLiteral("Field '%1' is not %2").arg(field, type));
}

} // namespace failures
