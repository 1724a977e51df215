#pragma once

#include "presentation/ResultSet.h"
#include "presentation/ResultView.h"

#include <memory>

// A small ledger-like result set. The calculated SITUACAO copies the data field MARCA, so a
// test says directly which rows are "DF" or "NE"; DESCSITUACAO is narrow to show the cut.
namespace rows {

using presentation::Field;

inline Field named(Field field, const QString& title)
{
    field.label = title;
    return field;
}

inline std::unique_ptr<presentation::ResultSet> ledgerSet()
{
    auto set = std::make_unique<presentation::ResultSet>(QList<Field>{
        Field::integer("ENTIDADE"),
        Field::text("CONTACONTABIL", 20, Field::Required),
        named(Field::text("NOME_CONPLA", 90), "Nome da Conta"),
        Field::amount("SALDOINICIAL1", Field::Formatted),
        Field::amount("SALDOFINAL14"),
        Field::text("MARCA", 2),
        Field::text("CAMPOS", 200),
        Field::text("SITUACAO", 20, Field::Calculated),
        Field::text("DESCSITUACAO", 10, Field::Calculated),
    });
    set->setCalcFields([](presentation::Record& r) {
        const QString code = r.value("MARCA").toString();
        r.setValue("SITUACAO", code);
        r.setValue("DESCSITUACAO", code.isEmpty() ? QString() : "MARCADA COMO " + code);
    });
    return set;
}

inline QVariantList row(qint64 entity, const QString& account, const QString& name,
                        const QString& marca = {}, qint64 initial1 = 0, qint64 final14 = 0)
{
    return {entity,
            account,
            name,
            QVariant::fromValue(data::Amount::fromCents(initial1)),
            QVariant::fromValue(data::Amount::fromCents(final14)),
            marca,
            "CAMPOS DE " + account};
}

// The findings' colours as an analysis installs them: red "DF" rows (the style's text colour,
// white on the black of a selected cell), silver "NE" rows.
inline QList<presentation::RowRule> situationRules()
{
    return {{"DF", {QColor(0xFF, 0, 0), QColor(), QColor(Qt::black), QColor(Qt::white)}},
            {"NE",
             {QColor(0xC0, 0xC0, 0xC0), QColor(Qt::black), QColor(0xF7, 0xDE, 0x9C),
              QColor(Qt::black)}}};
}

} // namespace rows
