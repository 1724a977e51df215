#include "analysis/Analysis.h"

#include "analysis/ResultUpdate.h"
#include "data/AnalysisSchema.h"
#include "data/DataModule.h"
#include "data/ImportTransaction.h"
#include "data/Win1252.h"
#include "intake/DocumentReading.h"
#include "intake/MonthlySums.h"
#include "intake/XmlIntake.h"
#include "ui/Environment.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>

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

// The record fields of the keys the stored months are read back grouped by.
QStringList groupedKeyFields(const AnalysisDescription& d)
{
    QStringList fields;
    for (const QString& column : d.groupBy.split(u',', Qt::SkipEmptyParts))
        for (const auto& [tableColumn, recordField] : d.writtenKeys)
            if (tableColumn == column.trimmed())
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

QString ImportSummary::text(bool withNotFound) const
{
    QString t = QStringLiteral("Importação do XML Concluída!!!\r\rTempo decorrido: ") +
                elapsedText(elapsedMs) + QStringLiteral("\rForam Importados ") +
                QString::number(records) + QStringLiteral(" registros\rForam encontrados ") +
                QString::number(differences) +
                QStringLiteral(" registro(s) com diferença de saldo.");
    if (withNotFound)
        t += QStringLiteral("\rForam encontrados ") + QString::number(notFound) +
             QStringLiteral(" registro(s) com saldo inicial diferente de 0 e não encontrado em "
                            "meses anteriores.");
    return t;
}

Analysis::Analysis(const AnalysisDescription& description, data::TDM& dm, intake::XmlIntake& intake,
                   QObject* parent)
    : QObject(parent), d_(description), dm_(dm), intake_(intake), results_(d_.fields()),
      view_(results_)
{
    results_.setObjectName(QStringLiteral("CdsCompara"));
    results_.setCalcFields(d_.rule.bind(results_));
    view_.setRowRules(QStringLiteral("SITUACAO"), d_.rowColours);
    if (!d_.hintField.isEmpty())
        view_.setHintField(d_.hintField);
    view_.setIndexFieldNames(d_.baseOrder);
}

void Analysis::reopen()
{
    data::fb::Transaction read =
        dm_.ConexaoXML->connection().begin(data::fb::TransactionOptions::snapshotRead());
    loadStored(read);
    read.commit();
    listTags();
    emit reopened();
}

void Analysis::loadStored(data::fb::Transaction& transaction)
{
    data::fb::Statement query = transaction.prepare(d_.readQuery());
    results_.load(query);
    current_ = true;
}

void Analysis::refresh(intake::RecordSet& written, int group)
{
    // Another workstation's imports show at the next full read, when the window opens.
    if (!current_ || !applyImport(d_, results_, written, group)) {
        reopen();
        return;
    }
    listTags();
    emit reopened();
}

void Analysis::listTags()
{
    if (d_.tagField.isEmpty())
        return;
    // What "select distinct tag from quintarelo order by tag " lists: every stored row has its
    // key's result row, so the result rows hold the same distinct tags. They are ordered as
    // the database orders its single-byte text, then turned upper case.
    const int field = results_.fieldIndex(d_.tagField);
    QSet<QString> seen;
    for (int row = 0; row < results_.rowCount(); ++row)
        if (!results_.isNull(row, field))
            seen.insert(results_.text(row, field));
    std::vector<std::pair<QByteArray, QString>> ordered;
    for (const QString& tag : std::as_const(seen))
        ordered.emplace_back(data::toWin1252(tag), tag);
    std::sort(ordered.begin(), ordered.end());
    // An empty first entry stands for no tag condition.
    tags_ = QStringList{QString()};
    for (const auto& [bytes, tag] : ordered)
        tags_ << tag.toUpper();
}

int Analysis::storeMonth(int month, intake::RecordSet& records)
{
    const QString m = QString::number(month);
    auto progress = dm_.env.waits.openPlain(QStringLiteral("Inserindo Informações"));
    emit gridEnabledChanged(false);

    const WrittenKeys keys = writtenKeys(d_, records);
    const QList<WrittenField> balances = balanceFields(records);
    const QStringList columns =
        keys.columns + QStringList{QStringLiteral("MES")} + data::balanceGroupColumns(month);

    data::fb::Transaction transaction =
        data::beginImport(dm_.ConexaoXML->connection(), d_.table, *progress);
    // Rows not read yet are read as the table is before the import, while nobody else can
    // change it; the import then brings them up to date.
    if (!current_)
        loadStored(transaction);
    transaction.execute(QStringLiteral("delete from %1 where mes = ?").arg(d_.table.toLower()),
                        {m});
    data::fb::Statement insert =
        transaction.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(d_.table, columns.join(u','), placeholders(columns.size())));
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
    auto progress = dm_.env.waits.openPlain(QStringLiteral("Inserindo Informações"));
    emit gridEnabledChanged(false);

    const WrittenKeys keyColumns = writtenKeys(d_, records);
    const QList<WrittenField> balances = balanceFields(records);
    const QStringList slotColumns = data::balanceGroupColumns(slot);

    // Records are paired by tag, account and current account, exactly as written.
    const int tag = records.fieldIndex(QStringLiteral("TAG"));
    const int account = records.fieldIndex(QStringLiteral("CONTA"));
    const int current = records.fieldIndex(QStringLiteral("CORRENTE"));
    auto keyOf = [](const QString& t, const QString& a, const QString& c) {
        return t + QChar(0) + a + QChar(0) + c;
    };

    data::fb::Transaction transaction =
        data::beginImport(dm_.ConexaoXML->connection(), d_.table, *progress);
    if (!current_)
        loadStored(transaction);
    // The stored rows by key; the first of several with one key is the one paired.
    QHash<QString, QVariant> stored;
    for (const QVariantList& row :
         transaction
             .query(QStringLiteral("SELECT TAG, CONTA, CORRENTE, RDB$DB_KEY FROM %1").arg(d_.table))
             .rows)
        stored.insert(keyOf(row[0].toString(), row[1].toString(), row[2].toString()), row[3]);

    // Within one document the first record of a key makes its row and the last one leaves its
    // balances in it, as if each record had been paired in turn.
    const int count = int(records.recordCount());
    QHash<QString, int> first, last;
    std::vector<QString> keys(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        const QString& key = keys[std::size_t(row)] =
            keyOf(records.text(row, tag), records.text(row, account), records.text(row, current));
        if (!first.contains(key))
            first.insert(key, row);
        last[key] = row;
    }

    QStringList assignments;
    for (const QString& column : QStringList{QStringLiteral("MES")} + slotColumns)
        assignments << column + QStringLiteral(" = ?");
    data::fb::Statement update =
        transaction.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE RDB$DB_KEY = ?")
                                .arg(d_.table, assignments.join(QStringLiteral(", "))));
    const QStringList insertColumns =
        keyColumns.columns + QStringList{QStringLiteral("MES")} + slotColumns;
    data::fb::Statement insert = transaction.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(d_.table, insertColumns.join(u','), placeholders(insertColumns.size())));

    QVariantList params;
    ui::PercentDone percent(*progress, count);
    for (int row = 0; row < count; ++row) {
        const QString& key = keys[std::size_t(row)];
        if (last.value(key) == row) {
            params.clear();
            const auto found = stored.constFind(key);
            if (found == stored.cend()) {
                const int creator = first.value(key);
                for (const WrittenField& w : keyColumns.fields)
                    params << boundValue(records, creator, w);
            }
            params << s;
            for (const WrittenField& w : balances)
                params << boundValue(records, row, w);
            if (found != stored.cend()) {
                params << *found;
                update.execute(params);
            } else {
                insert.execute(params);
            }
        }
        percent.show(row + 1);
    }
    transaction.commit();
    return count;
}

std::optional<ImportSummary> Analysis::importDocument(const QString& path, int slot)
{
    ui::UserDialogs& dialogs = dm_.env.dialogs;
    QElapsedTimer clock;
    clock.start();
    if (d_.showAllOnImport)
        view_.setFiltered(false);

    if (path.trimmed().isEmpty()) {
        warn(dialogs, d_.emptyPathMessage);
        return std::nullopt;
    }
    if (!intake_.Valida_xml(path)) {
        warn(dialogs, QStringLiteral("Operação Cancelada!!!\rArquivo XML com Erros, verifique!!!"));
        return std::nullopt;
    }
    if (!intake::documentFileExists(path)) {
        warn(dialogs, d_.missingFileMessage.arg(path));
        return std::nullopt;
    }
    const intake::Load load = intake_.carregar(path, d_.loadMode);
    if (!load.accepted)
        return std::nullopt;

    int group = slot;
    if (d_.importKind == ImportKind::Month) {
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
    // A month is read back summed per key: sums that would not fit are refused now.
    if (d_.sumsGroups) {
        if (const auto overflow =
                intake::firstSumOverflow(*load.records, groupedKeyFields(d_), d_.groupColumns))
            throw ui::Error(intake::sumOverflowMessage(*load.records, *overflow));
    }

    ImportSummary summary;
    try {
        summary.records = d_.importKind == ImportKind::Month ? storeMonth(group, *load.records)
                                                             : storeSlot(group, *load.records);
    } catch (...) {
        current_ = false;              // what the table holds now is not known for sure
        emit gridEnabledChanged(true); // the table is as it was: the grid stays usable
        throw;
    }
    summary.elapsedMs = clock.elapsed();

    auto progress = dm_.env.waits.openPlain(QStringLiteral("Efetuando Análise..."));
    view_.setIndexFieldNames(d_.baseOrder);
    refresh(*load.records, group);
    emit gridEnabledChanged(true);
    summary.differences = view_.count(AnalysisDescription::onlyInconsistencies());
    summary.notFound = view_.count(presentation::Filter::situation(QStringLiteral("NE")));
    load.records->close();
    view_.setFilter({});
    view_.setFiltered(false);
    // The rows were read once, just now: nothing is left to read again.
    progress->setText(QStringLiteral("Finalizando..."));
    progress.reset();

    dialogs.inform(summary.text(d_.countsNotFound), ui::kApplicationTitle, ui::Icon::None);
    return summary;
}

bool Analysis::clearAll()
{
    if (!dm_.env.dialogs.askYesNo(d_.clearQuestion, kAttention))
        return false;
    {
        // Cleared between other workstations' imports, never in the middle of one.
        auto progress = dm_.env.waits.openPlain(QStringLiteral("Aguarde"));
        data::fb::Transaction transaction =
            data::beginImport(dm_.ConexaoXML->connection(), d_.table, *progress);
        transaction.execute(d_.clearStatement);
        transaction.commit();
    }
    reopen();
    dm_.env.dialogs.inform(QStringLiteral("Operação Concluída!!!"), kAttention,
                           ui::Icon::Information);
    return true;
}

} // namespace analysis
