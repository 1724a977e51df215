#include "analysis/Analysis.h"

#include "data/AnalysisSchema.h"
#include "data/DataModule.h"
#include "data/ImportTransaction.h"
#include "data/StoredText.h"
#include "intake/DocumentReading.h"
#include "intake/MonthlySums.h"
#include "intake/XmlIntake.h"
#include "ui/Conversions.h"
#include "ui/Environment.h"

#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <malloc.h>

namespace analysis {
namespace {

const QString kAttention = QStringLiteral("Atenção");

void warn(ui::UserDialogs& dialogs, const QString& text)
{
    dialogs.inform(text, kAttention, ui::Icon::Warning);
}

// A record field written into a column, bound as the record set keeps it: a text in the
// database's code page as it is, an integer or an amount exactly, NULL as NULL.
struct WrittenField {
    int field;
    intake::FieldDef::Type type;
};

QVariant boundValue(intake::RecordSet& records, qsizetype row, const WrittenField& w)
{
    switch (w.type) {
    case intake::FieldDef::String:
        return records.bytes(row, w.field);
    case intake::FieldDef::Integer: {
        const std::optional<qint64> number = records.integer(row, w.field);
        return number ? QVariant(*number) : QVariant();
    }
    case intake::FieldDef::Amount:
        return QVariant::fromValue(records.amount(row, w.field));
    }
    return {};
}

WrittenField written(intake::RecordSet& records, const QString& field)
{
    const int index = records.fieldIndex(field);
    return {index, records.type(index)};
}

// The key columns an import writes, and the record fields they are written from.
struct WrittenKeys {
    QStringList columns;
    QList<WrittenField> fields;
};

WrittenKeys writtenKeys(const AnalysisDescription& d, intake::RecordSet& records)
{
    WrittenKeys keys;
    for (const auto& [column, field] : d.writtenKeys) {
        keys.columns << column;
        keys.fields.append(written(records, field));
    }
    return keys;
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The record fields of a balance group, in table order.
QList<WrittenField> balanceFields(intake::RecordSet& records)
{
    QList<WrittenField> fields;
    for (const data::ColumnDef& c : data::balanceColumns())
        fields.append(written(records, c.name));
    return fields;
}

// One key of a same-month document: the record whose key columns a new row takes, and the
// slot's values, the amounts of all the key's records summed as the monthly imports sum them.
struct PairedKey {
    QString key;         // the paired fields' texts, exactly as written
    qsizetype first;     // the key's first record
    QVariantList values; // the balance group's columns, in table order
};

// A key as a message names it: its fields without the blanks that pad them.
QString shownKey(const QStringList& parts)
{
    QStringList shown;
    for (const QString& part : parts)
        shown << part.trimmed();
    return shown.join(QStringLiteral(", "));
}

// The document's keys in the order they first appear. Two records of one key with different
// natures cannot be summed: the document is refused.
std::vector<PairedKey> pairedKeys(const AnalysisDescription& d, intake::RecordSet& records,
                                  const QList<WrittenField>& balances)
{
    QList<int> keyFields;
    for (const QString& field : d.pairedBy)
        keyFields << records.fieldIndex(field);
    QHash<QString, std::size_t> index;
    std::vector<PairedKey> keys;
    const qsizetype count = records.recordCount();
    for (qsizetype row = 0; row < count; ++row) {
        QStringList parts;
        for (const int field : keyFields)
            parts << records.text(row, field);
        QString key = parts.join(QChar(0));
        const auto known = index.constFind(key);
        if (known == index.cend()) {
            QVariantList values;
            for (const WrittenField& w : balances)
                values << boundValue(records, row, w);
            index.insert(key, keys.size());
            keys.push_back({std::move(key), row, std::move(values)});
            continue;
        }
        PairedKey& paired = keys[*known];
        for (qsizetype i = 0; i < balances.size(); ++i) {
            const WrittenField& w = balances[i];
            const QVariant value = boundValue(records, row, w);
            QVariant& kept = paired.values[i];
            if (w.type != intake::FieldDef::Amount) {
                if (value != kept)
                    throw failures::Error(
                        QStringLiteral("Conta corrente repetida no arquivo com naturezas "
                                       "diferentes (%1): %2 \"%3\" e \"%4\".\rNenhum dado foi "
                                       "alterado.")
                            .arg(shownKey(parts), data::balanceColumns()[i].name,
                                 records.text(paired.first, w.field), records.text(row, w.field)));
                continue;
            }
            // The sums were checked against NUMERIC(18,2) before: they fit.
            if (value.value<data::Amount>().isEmpty())
                continue;
            kept = QVariant::fromValue(data::Amount::fromCents(
                kept.value<data::Amount>().cents() + value.value<data::Amount>().cents()));
        }
    }
    return keys;
}

// The amount fields of a balance group.
QStringList amountFields()
{
    QStringList fields;
    for (const data::ColumnDef& c : data::balanceColumns())
        if (c.kind == data::ColumnKind::Amount)
            fields << c.name;
    return fields;
}

// The record fields of the keys the stored months are read back grouped by: every key.
QStringList groupedKeyFields(const AnalysisDescription& d)
{
    QStringList fields;
    for (const ResultColumn& key : d.keys)
        for (const auto& [tableColumn, recordField] : d.writtenKeys)
            if (tableColumn == key.column)
                fields << recordField;
    return fields;
}

} // namespace

QString elapsedText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ImportSummary::text() const
{
    QString t = QStringLiteral("Importação do XML Concluída!!!\r\rTempo decorrido: ") +
                elapsedText(elapsedMs) + QStringLiteral("\rForam Importados ") +
                QString::number(records) + QStringLiteral(" registros");
    for (const auto& [rows, count] : found)
        t += QStringLiteral("\rForam encontrados ") + QString::number(count) + u' ' + rows;
    return t;
}

Analysis::Analysis(const AnalysisDescription& description, data::TDM& dm, intake::XmlIntake& intake,
                   QObject* parent)
    : QObject(parent), description_(description), dm_(dm), intake_(intake),
      results_(description_.fields()), view_(results_)
{
    results_.setObjectName(QStringLiteral("CdsCompara"));
    results_.setLoadOrder(description_.baseOrder);
    if (description_.rule)
        results_.setCalcFields(description_.rule->bind(results_));
    QList<presentation::RowRule> colours;
    for (const SituationKind& kind : description_.situations)
        colours.append({kind.code, kind.colours});
    view_.setRowRules(QStringLiteral("SITUACAO"), colours);
    if (!description_.hintField.isEmpty())
        view_.setHintField(description_.hintField);
    view_.setIndexFieldNames(description_.baseOrder);
}

void Analysis::reopen()
{
    data::fb::Transaction read =
        dm_.ConexaoXML->connection().begin(data::fb::TransactionOptions::snapshotRead());
    data::fb::Statement query = read.prepare(description_.readQuery());
    results_.load(query);
    read.commit();
    if (!description_.tagField.isEmpty())
        listTags();
    emit reopened();
}

void Analysis::listTags()
{
    // Every stored row has its key's result row, and the rows come ordered by the tag first,
    // as the database orders it: its distinct tags are the runs of equal tags, equal as the
    // database compares them. A second scan of the stored months would cost as much as the
    // read itself.
    const int field = results_.fieldIndex(description_.tagField);
    tags_ = QStringList{QString()}; // an empty first entry stands for no tag condition
    QString last;
    for (int row = 0; row < results_.rowCount(); ++row) {
        const QString tag = data::comparedText(results_.text(row, field));
        if (row == 0 || tag != last)
            tags_ << results_.text(row, field).toUpper();
        last = tag;
    }
}

int Analysis::storeMonth(int month, intake::RecordSet& records)
{
    const QString m = QString::number(month);
    auto progress = dm_.env.waits.openPlain(QStringLiteral("Inserindo Informações"));
    emit gridEnabledChanged(false);

    const WrittenKeys keys = writtenKeys(description_, records);
    const QList<WrittenField> balances = balanceFields(records);
    const QStringList columns =
        keys.columns + QStringList{QStringLiteral("MES")} + data::balanceGroupColumns(month);

    data::fb::Transaction transaction =
        data::beginImport(dm_.ConexaoXML->connection(), description_.table, *progress);
    transaction.execute(
        QStringLiteral("delete from %1 where mes = ?").arg(description_.table.toLower()), {m});
    data::fb::Statement insert = transaction.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(description_.table, columns.join(u','), placeholders(columns.size())));
    const int count = int(records.recordCount());
    QVariantList params;
    ui::PercentDone percent(*progress, count);
    for (int row = 0; row < count; ++row) {
        params.clear();
        for (const WrittenField& w : keys.fields)
            params << boundValue(records, row, w);
        params << m;
        for (const WrittenField& w : balances)
            params << boundValue(records, row, w);
        insert.execute(params);
        percent.show(row + 1);
    }
    transaction.commit();
    return count;
}

int Analysis::storeSlot(int slot, intake::RecordSet& records)
{
    const QString s = QString::number(slot);
    const WrittenKeys keyColumns = writtenKeys(description_, records);
    const QList<WrittenField> balances = balanceFields(records);
    const QStringList slotColumns = data::balanceGroupColumns(slot);
    const std::vector<PairedKey> paired = pairedKeys(description_, records, balances);

    auto progress = dm_.env.waits.openPlain(QStringLiteral("Inserindo Informações"));
    emit gridEnabledChanged(false);
    data::fb::Transaction transaction =
        data::beginImport(dm_.ConexaoXML->connection(), description_.table, *progress);
    // The stored rows by key, read while nobody else can change them; of several rows with
    // one key the first is the one paired.
    QHash<QString, QVariant> stored;
    for (const QVariantList& row :
         transaction
             .query(QStringLiteral("SELECT %1, RDB$DB_KEY FROM %2")
                        .arg(description_.pairedBy.join(QStringLiteral(", ")), description_.table))
             .rows) {
        QStringList key;
        for (qsizetype i = 0; i < description_.pairedBy.size(); ++i)
            key << row[i].toString();
        const QString joined = key.join(QChar(0));
        if (!stored.contains(joined))
            stored.insert(joined, row.last());
    }

    QStringList assignments;
    for (const QString& column : QStringList{QStringLiteral("MES")} + slotColumns)
        assignments << column + QStringLiteral(" = ?");
    data::fb::Statement update =
        transaction.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE RDB$DB_KEY = ?")
                                .arg(description_.table, assignments.join(QStringLiteral(", "))));
    const QStringList insertColumns =
        keyColumns.columns + QStringList{QStringLiteral("MES")} + slotColumns;
    data::fb::Statement insert = transaction.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(description_.table, insertColumns.join(u','), placeholders(insertColumns.size())));

    QVariantList params;
    ui::PercentDone percent(*progress, int(paired.size()));
    int done = 0;
    for (const PairedKey& key : paired) {
        params.clear();
        const auto found = stored.constFind(key.key);
        if (found == stored.cend())
            for (const WrittenField& w : keyColumns.fields)
                params << boundValue(records, key.first, w);
        params << s << key.values;
        if (found != stored.cend()) {
            params << *found;
            update.execute(params);
        } else {
            insert.execute(params);
        }
        percent.show(++done);
    }
    transaction.commit();
    return int(records.recordCount());
}

std::optional<ImportSummary> Analysis::importDocument(const QString& path, int slot)
{
    ui::UserDialogs& dialogs = dm_.env.dialogs;
    QElapsedTimer clock;
    clock.start();
    if (description_.showAllOnImport)
        view_.setFiltered(false);

    if (path.trimmed().isEmpty()) {
        warn(dialogs, description_.emptyPathMessage);
        return std::nullopt;
    }
    if (!intake_.Valida_xml(path)) {
        warn(dialogs, QStringLiteral("Operação Cancelada!!!\rArquivo XML com Erros, verifique!!!"));
        return std::nullopt;
    }
    if (!intake::documentFileExists(path)) {
        warn(dialogs, description_.missingFileMessage.arg(path));
        return std::nullopt;
    }
    const intake::Load load = intake_.carregar(path, description_.loadMode);
    if (!load.accepted)
        return std::nullopt;

    int group = slot;
    if (description_.importKind == ImportKind::Month) {
        // A month the table has no columns for is refused before anything is deleted.
        const qint64 month = ui::toInteger(load.month);
        if (month < 1 || month > 14) {
            warn(dialogs, QStringLiteral("Mês do arquivo XML inválido (%1): o mês deve estar "
                                         "entre 1 e 14. Nenhum dado foi alterado.")
                              .arg(load.month));
            return std::nullopt;
        }
        group = int(month);
    }

    // The records are taken: the document's tree would only weigh on the rest of the import.
    intake_.XMLDoc.release();
    // The tree's memory goes back to the system, not only to the allocator: the read of the
    // stored months that ends the import would otherwise come on top of it.
    malloc_trim(0);
    // A month is read back summed per key, and the records of one key in a same-month
    // document are summed before they are written: sums that would not fit are refused now.
    if (const auto overflow = intake::firstSumOverflow(
            *load.records,
            description_.sumsGroups ? groupedKeyFields(description_) : description_.pairedBy,
            amountFields()))
        throw failures::Error(intake::sumOverflowMessage(*load.records, *overflow));

    // However the import ends, the grid is usable again: what it shows is either what the
    // table held before (a failed import changes nothing) or a read of what it holds now.
    const auto enableGrid = qScopeGuard([this] { emit gridEnabledChanged(true); });
    ImportSummary summary;
    summary.records = description_.importKind == ImportKind::Month
                          ? storeMonth(group, *load.records)
                          : storeSlot(group, *load.records);
    summary.elapsedMs = clock.elapsed();
    load.records->close(); // only the stored months count from here on

    // The rows as the database holds them now, other workstations' imports included; typed
    // values go with the rows they were typed over.
    auto progress = dm_.env.waits.openPlain(QStringLiteral("Efetuando Análise..."));
    view_.setIndexFieldNames(description_.baseOrder);
    reopen();
    for (const SituationKind& kind : description_.situations)
        if (!kind.counted.isEmpty())
            summary.found.append(
                {kind.counted, view_.count(presentation::Filter::situation(kind.code))});
    view_.setFilter({});
    view_.setFiltered(false);
    // The rows were read once, just now: nothing is left to read again.
    progress->setText(QStringLiteral("Finalizando..."));
    progress.reset();

    dialogs.inform(summary.text(), ui::kApplicationTitle, ui::Icon::None);
    return summary;
}

bool Analysis::clearAll()
{
    if (!dm_.env.dialogs.askYesNo(description_.clearQuestion, kAttention))
        return false;
    {
        // Cleared between other workstations' imports, never in the middle of one.
        auto progress = dm_.env.waits.openPlain(QStringLiteral("Aguarde"));
        data::fb::Transaction transaction =
            data::beginImport(dm_.ConexaoXML->connection(), description_.table, *progress);
        transaction.execute(description_.clearStatement());
        transaction.commit();
    }
    reopen();
    dm_.env.dialogs.inform(QStringLiteral("Operação Concluída!!!"), kAttention,
                           ui::Icon::Information);
    return true;
}

} // namespace analysis
