#pragma once

#include "analysis/SituationRule.h"
#include "presentation/Filter.h"
#include "presentation/ReportLayout.h"
#include "presentation/ResultView.h"
#include "presentation/Workbook.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace analysis {

// How an import writes a document's records into the analysis table.
enum class ImportKind {
    // The document's month replaces the rows stored for that month: one row per record, only
    // the month's balance group filled.
    Month,
    // The records fill the balance group of the chosen slot (1 or 2) of the rows with their key,
    // appending rows for keys not stored yet; nothing is deleted.
    Slot,
};

// A column of the result set: a column of the analysis table read back, with its grid title.
struct ResultColumn {
    QString column;
    QString title;       // the column name when empty
    int width = 0;       // grid column width in pixels; the grid's default when 0
    bool hidden = false; // read but not shown in a grid column
    // Names and contents: when the grid is filled the column widens to the longest text in
    // view, up to this many pixels; 0 keeps the width.
    int widest = 0;
};

// One analysis told as data: the window, the import, the batch command and the reports run it.
// The table's columns and their types come from data::tableDef(); nothing here repeats them.
struct AnalysisDescription {
    QString name;  // the batch command's word: "ledger", "current", "pair"
    QString table; // "COMPARACONTABIL"
    int loadMode;  // the intake's load mode of its documents
    ImportKind importKind;

    // The result set. Keys are read as they are (and grouped by, when balances are summed per
    // month); each balance group contributes `groupColumns` (column names without the group
    // number), titled by `groupTitle`.
    QList<ResultColumn> keys;
    QStringList groupColumns;
    bool sumsGroups; // one row per key with each month summed, or the stored rows as they are
    QString groupBy; // the keys as the pivot groups them; empty without sums
    QString (*groupTitle)(const QString& column, int group);
    int (*groupWidth)(int group);     // 0: the grid's default
    bool (*groupGrouping)(int group); // amounts shown with thousands separators
    // The grid's key order, "ENTIDADE;CONTACONTABIL": the read's ORDER BY, so the rows come
    // in that order from the database.
    QString baseOrder;
    const SituationRule& rule;

    // The import: table columns written from record fields (keys first, as a new row takes
    // them). Records are written in document order: the rows are read back in the order of
    // their keys, and the records of one key keep their order either way.
    QList<std::pair<QString, QString>> writtenKeys; // table column, record field
    // A slot import: the fields (record fields and table columns alike) by which a record
    // finds its stored row, compared exactly.
    QStringList pairedBy;

    // The window and the grid.
    QString caption;
    QString titleText;  // the title bar's text
    QString fileLabel;  // "Arquivo Conta Contábil"
    QString fileFilter; // of the browse dialog
    QString showAllCaption;
    QString hintField; // shown as the grid's hint on the third column; empty for none
    bool sortOnTitleClick;
    bool editableGrid;
    // The current-account window lists the stored tags each time its rows are read: the field
    // whose distinct values the list holds.
    QString tagField;

    // The import's texts.
    QString emptyPathMessage;
    QString missingFileMessage; // %1: the path
    bool showAllOnImport;       // "Mostrar todos" is selected and filtering switched off first
    bool countsNotFound;        // the summary has the "NE" line

    // "Limpar Dados".
    QString clearQuestion;
    QString clearStatement;

    // The colours of the rows with a finding.
    QList<presentation::RowRule> rowColours;

    // "Imprimir Dados": the layout of the printed report.
    const presentation::ReportLayout& (*report)();
    // "Exportar Planilha": the sheet's tab, also the name of the file proposed.
    QString sheetName;

    // "Mostrar apenas registros com Inconsistências".
    static presentation::Filter onlyInconsistencies()
    {
        return presentation::Filter::situation(QStringLiteral("DF"));
    }

    // The result set's fields, in the order the read query returns them, then SITUACAO and
    // DESCSITUACAO.
    QList<presentation::Field> fields() const;
    // The read of the stored rows: the pivot of the monthly tables, the plain read otherwise.
    QString readQuery() const;
    // The distinct stored values of the tag field, in the database's order.
    QString tagListQuery() const;
    // The number of leading grid columns that stay in view when scrolling right.
    int frozenColumns() const;
    // The exported sheet: the grid's frozen columns stay in view there too.
    presentation::SheetLayout sheet() const { return {sheetName, frozenColumns()}; }
};

const AnalysisDescription& ledgerAnalysis();
const AnalysisDescription& currentAccountAnalysis();
const AnalysisDescription& sameMonthAnalysis();
// The three, in toolbar order; nullptr for a word that names none.
const QList<const AnalysisDescription*>& allAnalyses();
const AnalysisDescription* analysisNamed(const QString& name);

} // namespace analysis
