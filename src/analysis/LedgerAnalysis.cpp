/*
 * Keeps one imported ledger document per month in COMPARACONTABIL and rebuilds the pivoted result
 * set from it. importDocument checks the path and the document and loads it through the intake
 * into CdsArqContabil. insertMonth then replaces that month's stored rows, and reopen reloads
 * results_ through pivotQuery, where the continuity rule's calc hook marks each row. The "DF" and
 * "NE" counts are read through view_, which is built over results_. gridEnabledChanged(false) goes
 * out before inserting, and true afterwards even when insertMonth throws.
 */
#include "analysis/LedgerAnalysis.h"

#include "data/DataModule.h"
#include "intake/XmlIntake.h"
#include "ui/Environment.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace analysis {
namespace {

using presentation::Field;

// Columns are named with the bare month number and labelled with two digits: month 3 gives
// SALDOINICIAL3, labelled "Saldo Inicial Mês 03", for all 14 months. These are the same names
// pivotQuery produces, and the rule's own fields follow them.
QList<Field> ledgerFields(const ContinuityRule& rule)
{
    QList<Field> fields;
    auto labelled = [](Field f, const QString& label) {
        f.label = label;
        return f;
    };
    fields << labelled(Field::integer(QStringLiteral("ENTIDADE")), QStringLiteral("Entidade"))
           << labelled(Field::text(QStringLiteral("CONTACONTABIL"), 20, Field::Required),
                       QStringLiteral("Conta Contábil"))
           << labelled(Field::text(QStringLiteral("NOME_CONPLA"), 90),
                       QStringLiteral("Nome da Conta"));
    for (int m = 1; m <= 14; ++m) {
        const QString k = QString::number(m);
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        fields << labelled(Field::amount(QStringLiteral("SALDOINICIAL") + k, Field::Formatted),
                           QStringLiteral("Saldo Inicial Mês ") + mm)
               << labelled(Field::amount(QStringLiteral("MOVIMENTOCREDITO") + k, Field::Formatted),
                           QStringLiteral("Crédito Mês ") + mm)
               << labelled(Field::amount(QStringLiteral("MOVIMENTODEBITO") + k, Field::Formatted),
                           QStringLiteral("Débito Mês ") + mm)
               << labelled(Field::amount(QStringLiteral("SALDOFINAL") + k, Field::Formatted),
                           QStringLiteral("Saldo Final Mês ") + mm);
    }
    fields << rule.fields();
    return fields;
}

// The semicolon-separated order shared by view_ and CdsArqContabil: entity first, then account.
const QString kBaseOrder = QStringLiteral("ENTIDADE;CONTACONTABIL");

void warn(ui::UserDialogs& dialogs, const QString& text)
{
    dialogs.inform(text, QStringLiteral("Atenção"), ui::Icon::Warning);
}

} // namespace

// Worked example: 3725000 ms is 3725 s, which gives "01:02:05". Hours are not wrapped, and the
// width of 2 is only a minimum, so 100 hours prints "100:00:00".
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

// rule_ is declared before results_, so it is built first; ledgerFields reads rule_.fields() and
// needs that order. The calc hook holds this, so every computed row goes through rule_.
LedgerAnalysis::LedgerAnalysis(data::TDM& dm, intake::XmlIntake& intake, QObject* parent)
    : QObject(parent), dm_(dm), intake_(intake), results_(ledgerFields(rule_)), view_(results_)
{
    results_.setObjectName(QStringLiteral("CdsCompara"));
    results_.setCalcFields([this](presentation::Record& row) { rule_.calcFields(row); });
    view_.setIndexFieldNames(kBaseOrder);
}

// insertMonth writes only its own month's columns. Summing per entity, account and name therefore
// puts every stored month of a key on one row, as 3 plus 56 columns such as "SUM(SALDOINICIAL1) AS
// SALDOINICIAL1".
QString LedgerAnalysis::pivotQuery()
{
    QStringList items{QStringLiteral("ENTIDADE"), QStringLiteral("CONTACONTABIL"),
                      QStringLiteral("NOME_CONPLA")};
    for (int m = 1; m <= 14; ++m)
        for (const char* column :
             {"SALDOINICIAL", "MOVIMENTOCREDITO", "MOVIMENTODEBITO", "SALDOFINAL"}) {
            const QString name = QLatin1String(column) + QString::number(m);
            items << QStringLiteral("SUM(%1) AS %1").arg(name);
        }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM COMPARACONTABIL GROUP BY ENTIDADE, CONTACONTABIL, NOME_CONPLA "
                          "ORDER BY ENTIDADE,CONTACONTABIL ASCENDING");
}

// Reads from the XML connection, not the accounting connection the report heading uses.
void LedgerAnalysis::reopen()
{
    results_.load(dm_.ConexaoXML->connection().query(pivotQuery()).rows);
}

// Returns the number of records inserted. Records go in entity and account order because the index
// is set first.
int LedgerAnalysis::insertMonth(int month)
{
    const QString s = QString::number(month);
    auto progress = dm_.env.waits.openPlain(QStringLiteral("Inserindo Informações"));
    intake::RecordSet& records = intake_.CdsArqContabil;
    records.setIndexFieldNames(kBaseOrder);
    emit gridEnabledChanged(false);

    data::fb::Transaction transaction = dm_.ConexaoXML->connection().begin();
    // Because the pivot sums, a month imported again without this delete would be added to its old
    // figures instead of replacing them.
    transaction.execute(QStringLiteral("delete from comparacontabil where mes = ?"), {s});
    data::fb::Statement insert = transaction.prepare(
        QStringLiteral("INSERT INTO COMPARACONTABIL (ENTIDADE,CONTACONTABIL,NOME_CONPLA,MES,"
                       "MOVIMENTOCREDITO%1,MOVIMENTODEBITO%1,NATINICIAL%1,SALDOINICIAL%1,"
                       "NATFINAL%1,SALDOFINAL%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(s));
    const int count = int(records.recordCount());
    QString shown;
    for (int row = 0; row < count; ++row) {
        auto text = [&](const char* field) { return records.text(row, QLatin1String(field)); };
        insert.execute({text("ENTIDADE"), text("CONTACONTABIL"), text("NOME_CONPLA"), s,
                        text("MOVIMENTOCREDITO"), text("MOVIMENTODEBITO"), text("NATINICIAL"),
                        text("SALDOINICIAL"), text("NATFINAL"), text("SALDOFINAL")});
        const QString percent = ui::percentDone(row + 1, count);
        if (percent != shown) { // the same text again would only cost a repaint
            progress->setText(percent);
            shown = percent;
        }
    }
    transaction.commit();
    return count;
}

// Resets the intake state before every attempt. The clock starts before validation, and elapsedMs
// is taken right after the inserts, so the time shown excludes the analysis.
std::optional<ImportSummary> LedgerAnalysis::importDocument(const QString& path)
{
    ui::UserDialogs& dialogs = dm_.env.dialogs;
    intake_.ESTADO_CARGA = 0;
    intake_.REGISTRO_COMPLETO = true;
    QElapsedTimer clock;
    clock.start();

    if (path.trimmed().isEmpty()) {
        warn(dialogs, QStringLiteral("Informe o Arquivo XML!!!"));
        return std::nullopt;
    }
    intake_.CAMINHO_XML = path;
    if (!intake_.Valida_xml(intake_.CAMINHO_XML)) {
        warn(dialogs, QStringLiteral("Operação Cancelada!!!\rArquivo XML com Erros, verifique!!!"));
        return std::nullopt;
    }
    if (!QFileInfo::exists(intake_.CAMINHO_XML)) {
        warn(dialogs, QStringLiteral("Arquivo do XML não encontrado - ") + intake_.CAMINHO_XML +
                          QStringLiteral("!"));
        return std::nullopt;
    }
    intake_.carregar(intake_.CAMINHO_XML, 2);
    // A load that ends with ESTADO_CARGA 99 returns nothing and shows no message from here.
    if (intake_.ESTADO_CARGA == 99)
        return std::nullopt;

    // A month the table has no columns for is refused before anything is deleted.
    const qint64 month = ui::toInteger(intake_.MES_XML);
    if (month < 1 || month > 14) {
        warn(dialogs, QStringLiteral("Mês do arquivo XML inválido (%1): o mês deve estar entre 1 "
                                     "e 14. Nenhum dado foi alterado.")
                          .arg(intake_.MES_XML));
        return std::nullopt;
    }

    ImportSummary summary;
    try {
        summary.records = insertMonth(int(month));
    } catch (...) {
        emit gridEnabledChanged(true); // the table is as it was: the grid stays usable
        throw;
    }
    summary.elapsedMs = clock.elapsed();

    // The wait window lives in progress until the reset below, so it closes before the summary box
    // appears.
    auto progress = dm_.env.waits.openPlain(QStringLiteral("Efetuando Análise..."));
    view_.setIndexFieldNames(kBaseOrder);
    reopen();
    emit gridEnabledChanged(true);
    // Counted after reopen, so the situations are fresh. The filter is then cleared and the rows
    // are loaded once more.
    summary.differences = view_.count(presentation::Filter::situation(QStringLiteral("DF")));
    summary.notFound = view_.count(presentation::Filter::situation(QStringLiteral("NE")));
    intake_.CdsArqContabil.close();
    view_.setFilter({});
    view_.setFiltered(false);

    progress->setText(QStringLiteral("Finalizando..."));
    reopen();
    progress.reset();

    dialogs.inform(summary.text(), ui::kApplicationTitle, ui::Icon::None);
    return summary;
}

// Answering No leaves the table untouched and returns false. Otherwise every month goes in one
// statement.
bool LedgerAnalysis::clearAll()
{
    if (!dm_.env.dialogs.askYesNo(kClearLedgerQuestion, QStringLiteral("Atenção")))
        return false;
    dm_.ConexaoXML->connection().execute(QStringLiteral("delete from comparacontabil"));
    reopen();
    dm_.env.dialogs.inform(QStringLiteral("Operação Concluída!!!"), QStringLiteral("Atenção"),
                           ui::Icon::Information);
    return true;
}

} // namespace analysis
