#pragma once

#include "analysis/SituationRule.h"
#include "intake/Vocabulary.h"
#include "presentation/Filter.h"
#include "presentation/ReportLayout.h"
#include "presentation/ResultView.h"
#include "presentation/Workbook.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace analysis {

// How an import writes a document's records into the analysis table.
enum class ImportKind {
    // Nothing is imported: the analysis reads what the others stored.
    None,
    // The document's month replaces the rows stored for that month: one row per record, only
    // the month's balance group filled.
    Month,
    // The records fill the balance group of the chosen slot (1 or 2) of the rows with their key,
    // appending rows for keys not stored yet; nothing is deleted.
    Slot,
};

// A column of the result set: a column of the analysis table read back, with its grid title.
// An analysis without a table of its own gives the column's kind here.
struct ResultColumn {
    QString column;
    QString title;       // the column name when empty
    int width = 0;       // grid column width in pixels; the grid's default when 0
    bool hidden = false; // read but not shown in a grid column
    // Names and contents: when the grid is filled the column widens to the longest text in
    // view, up to this many pixels; 0 keeps the width.
    int widest = 0;
    presentation::FieldKind kind = presentation::FieldKind::Text; // without a table
    int length = 0; // without a table: the characters a text keeps
};

// A kind of finding the rows are marked with (SITUACAO), the colours of its rows and how a
// count of them reads.
struct SituationKind {
    QString code;
    presentation::RowColours colours;
    // What the rows counted are ("registro(s) com diferença de saldo."); empty: not counted.
    QString counted;
};

// One condition of the search of a window's filter panel, in the order the expression joins
// them; the window binds a control of its own to the field.
struct SearchPiece {
    QString field;
    presentation::Condition::Match match = presentation::Condition::Match::Equals;
    presentation::Filter::Compare compare = presentation::Filter::Compare::AsIs;
    presentation::Filter::Blanks blanks = presentation::Filter::Blanks::Trim;
    // The values a list offers, after an empty first one; empty for typed text.
    QStringList choices{};
    // The batch command's option giving the text ("--month"), its value and its help; empty
    // when the command has none.
    QString option{};
    QString optionValue{};
    QString optionHelp{};
};

// One analysis told as data: the toolbar, the window, the import, the batch command and the
// reports run it. The table's columns and their types come from data::tableDef(); nothing here
// repeats them.
struct AnalysisDescription {
    QString name;  // the batch command's word: "ledger", "current", "pair"
    QString table; // "COMPARACONTABIL"; empty for an analysis that only reads the others' tables
    intake::LoadMode loadMode; // the intake's load mode of its documents
    ImportKind importKind;

    // The result set. Keys are read as they are (and grouped by, when balances are summed per
    // month); each balance group contributes `groupColumns` (column names without the group
    // number), titled by `groupColumnTitle`.
    QList<ResultColumn> keys;
    QStringList groupColumns;
    bool sumsGroups; // one row per key with each month summed, or the stored rows as they are
    QString groupBy; // the GROUP BY of the pivot, naming every key; empty without sums
    // The read of an analysis without a table of its own: its keys, in their order.
    QString ownRead;
    QString (*groupColumnTitle)(const QString& column, int group);
    int (*groupColumnWidth)(int group);              // 0: the grid's default
    bool (*groupUsesThousandsSeparators)(int group); // amounts shown with thousands separators
    // The grid's key order, "ENTIDADE;CONTACONTABIL": the read's ORDER BY, so the rows come
    // in that order from the database.
    QString baseOrder;
    // Computes SITUACAO and DESCSITUACAO as each row loads; null when the read brings them.
    const SituationRule* rule;
    QList<SituationKind> situations;
    // The situation that "Mostrar apenas registros com Inconsistências" shows; empty for an
    // analysis without that view.
    QString inconsistency;

    // The import: table columns written from record fields (keys first, as a new row takes
    // them). Records are written in document order: the rows are read back in the order of
    // their keys, and the records of one key keep their order either way.
    QList<std::pair<QString, QString>> writtenKeys; // table column, record field
    // A slot import: the fields (record fields and table columns alike) by which a record
    // finds its stored row, compared exactly.
    QStringList pairedBy;

    // The toolbar's button that opens the window.
    QString toolButton; // its object name
    QString toolCaption;
    int toolWidth;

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
    // whose distinct values the list holds, the first of the key order.
    QString tagField;
    // The filter panel's search.
    QList<SearchPiece> search;

    // The import's texts.
    QString emptyPathMessage;
    QString missingFileMessage; // %1: the path
    bool showAllOnImport;       // "Mostrar todos" is selected and filtering switched off first

    // "Limpar Dados".
    QString clearQuestion;

    // The batch command: what the analysis is, what its import takes and what "clear" empties.
    QString commandSubject; // "Conta Contábil"
    QString importHelp;
    QString clearedData;

    // "Imprimir Dados": the layout of the printed report.
    const presentation::ReportLayout& (*report)();
    // "Exportar Planilha": the sheet's tab, also the name of the file proposed.
    QString sheetName;

    // "Mostrar apenas registros com Inconsistências".
    presentation::Filter onlyInconsistencies() const
    {
        return presentation::Filter::situation(inconsistency);
    }
    // The search of the filter panel over the texts of its controls, by field; a field without
    // a text adds nothing.
    presentation::Filter searchFilter(const QHash<QString, QString>& texts) const;
    // "delete from comparacontabil": empties the table.
    QString clearStatement() const;

    // The result set's fields, in the order the read query returns them, then the rule's
    // SITUACAO and DESCSITUACAO.
    QList<presentation::Field> fields() const;
    // The read of the stored rows: the pivot of the monthly tables, the plain read of the
    // same-month table, or the analysis's own read.
    QString readQuery() const;
    // The balance groups of the table read; none without a table.
    int groups() const;
    // The number of leading grid columns that stay in view when scrolling right.
    int frozenColumns() const;
    // The exported sheet: the grid's frozen columns stay in view there too.
    presentation::SheetLayout sheet() const { return {sheetName, frozenColumns()}; }
};

const AnalysisDescription& ledgerAnalysis();
const AnalysisDescription& currentAccountAnalysis();
const AnalysisDescription& sameMonthAnalysis();
// "Conferência do Balancete": the stored ledger and current-account months checked as the audit
// court checks them.
const AnalysisDescription& balanceCheckAnalysis();
// Every analysis, in toolbar order; nullptr for a word that names none.
const QList<const AnalysisDescription*>& allAnalyses();
const AnalysisDescription* analysisNamed(const QString& name);

} // namespace analysis
