/*
 * Shows a document's validation errors in a dialog. DocumentErrorsModel turns the shared error
 * list into four columns. A QSortFilterProxyModel sits between that model and the table. Copying
 * and saving read rows through the proxy, so they follow the order on screen. tableText writes the
 * column titles followed by the chosen rows. addDetailsButton adds the dialog to a QMessageBox
 * without letting that button close the box.
 */
#include "app/DocumentErrorsWindow.h"

#include "app/QtDialogs.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

DocumentErrorsModel::DocumentErrorsModel(std::shared_ptr<const ui::DocumentErrors> errors,
                                         QObject* parent)
    : QAbstractTableModel(parent), errors_(std::move(errors))
{
}

int DocumentErrorsModel::rowCount(const QModelIndex& parent) const
{
    // A table model has rows only under the invisible root; any valid parent gets none.
    return parent.isValid() ? 0 : int(errors_->errors.size());
}

int DocumentErrorsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DocumentErrorsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The row number is in range because the views ask only for rows below rowCount.
    const ui::DocumentError& e = errors_->errors[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Line:
            return e.line;
        case Position:
            return e.column;
        case Cause:
            return e.cause;
        case SourceText:
            return e.sourceText;
        }
        break;
    // Cause and line text can be wider than their columns, so the tooltip shows them whole.
    case Qt::ToolTipRole:
        if (index.column() == Cause)
            return e.cause;
        if (index.column() == SourceText)
            return e.sourceText;
        break;
    case Qt::FontRole:
        // The line as in an editor, so the position can be counted on it.
        if (index.column() == SourceText)
            return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case Qt::TextAlignmentRole:
        // Line and position are right-aligned, so their digits line up.
        if (index.column() == Line || index.column() == Position)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
}

QVariant DocumentErrorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles keep Qt's default answers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Line:
        return QStringLiteral("Linha");
    case Position:
        return QStringLiteral("Posição");
    case Cause:
        return QStringLiteral("Causa do Erro");
    case SourceText:
        return QStringLiteral("Texto da Linha");
    }
    return {};
}

// Cells are taken as DisplayRole text. Row numbers index the model that is passed in, so passing
// the proxy yields the sorted order.
QByteArray tableText(const QAbstractItemModel& table, const QList<int>& rows,
                     presentation::TextForm form)
{
    QStringList header;
    for (int column = 0; column < table.columnCount(); ++column)
        header << table.headerData(column, Qt::Horizontal).toString();
    QString text = presentation::textLine(header, form);
    for (const int row : rows) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << table.data(table.index(row, column)).toString();
        text += presentation::textLine(cells, form);
    }
    return presentation::textFile(text, form);
}

DocumentErrorsWindow::DocumentErrorsWindow(std::shared_ptr<const ui::DocumentErrors> errors,
                                           QWidget* parent)
    : QDialog(parent), summary(new QLabel(this)), table(new QTableView(this)),
      copyButton(new QPushButton(QStringLiteral("Copiar"), this)),
      saveButton(new QPushButton(QStringLiteral("Salvar CSV..."), this)),
      closeButton(new QPushButton(QStringLiteral("Fechar"), this)), errors_(std::move(errors)),
      model_(new DocumentErrorsModel(errors_, this)), sorted_(new QSortFilterProxyModel(this))
{
    const QString fileName = QFileInfo(errors_->path).fileName();
    setWindowTitle(QStringLiteral("Erros de Validação - ") + fileName);

    // The summary counts the listed errors separately from skipped ones. For example, 1000 listed
    // and 250 skipped ends with "Listados os primeiros 1000; mais 250 não listados."
    const qint64 listed = errors_->errors.size();
    QString text = listed == 1 ? QStringLiteral("1 erro encontrado em %1.").arg(errors_->path)
                               : QStringLiteral("%1 erros encontrados em %2.")
                                     .arg(QString::number(errors_->total()), errors_->path);
    if (errors_->skipped > 0)
        text += QStringLiteral(" Listados os primeiros %1; mais %2 não listados.")
                    .arg(QString::number(listed), QString::number(errors_->skipped));
    summary->setText(text);
    summary->setWordWrap(true);
    // Plain text, so a path containing '<' or '&' is not read as markup.
    summary->setTextFormat(Qt::PlainText);

    sorted_->setSourceModel(model_);
    table->setModel(sorted_);
    table->setSortingEnabled(true);
    // Document order until the person clicks a column title.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // A sort column of -1 makes the proxy keep the source order, and no header shows an arrow.
    sorted_->sort(-1);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text a row: ten thousand rows stay easy to scroll through.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(DocumentErrorsModel::Line, 70);
    table->setColumnWidth(DocumentErrorsModel::Position, 70);
    table->setColumnWidth(DocumentErrorsModel::Cause, 470);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copyButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(table);
    layout->addLayout(buttons);
    resize(980, 480);

    connect(copyButton, &QPushButton::clicked, this, &DocumentErrorsWindow::copyRows);
    connect(saveButton, &QPushButton::clicked, this,
            [this] { ui::runGuarded(this, [this] { chooseAndSave(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The copy keys copy exactly what the Copiar button copies.
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, table);
    connect(copyShortcut, &QShortcut::activated, this, &DocumentErrorsWindow::copyRows);
    // Enter closes the dialog.
    closeButton->setDefault(true);
}

// selectedRows gives proxy indexes, because the table shows sorted_, so the numbers are positions
// on screen. Sorting them restores screen order whatever order the clicks came in. For example,
// selecting shown rows 7 and then 2 gives [2, 7]. An empty selection, or selectedOnly false,
// yields every row.
QList<int> DocumentErrorsWindow::rowsInViewOrder(bool selectedOnly) const
{
    QList<int> rows;
    if (selectedOnly)
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            rows << index.row();
    if (rows.isEmpty())
        for (int row = 0; row < sorted_->rowCount(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DocumentErrorsWindow::copyRows()
{
    // The bytes from tableText are read as UTF-8 to put text on the clipboard.
    QApplication::clipboard()->setText(
        QString::fromUtf8(tableText(*sorted_, rowsInViewOrder(true), presentation::TextForm::Tsv)));
}

bool DocumentErrorsWindow::saveCsv(const QString& path)
{
    QFile file(path);
    const QByteArray csv = tableText(*sorted_, rowsInViewOrder(false), presentation::TextForm::Csv);
    // Success needs the file to open, every byte to be written (a short write counts as failure)
    // and the flush to succeed. Any failure reports file.errorString().
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(csv) == csv.size() &&
        file.flush())
        return true;
    QMessageBox::warning(
        this, QStringLiteral("Atenção"),
        QStringLiteral("Não foi possível gravar o arquivo %1:\n%2").arg(path, file.errorString()));
    return false;
}

void DocumentErrorsWindow::chooseAndSave()
{
    // The program's save dialog, proposing a name beside the document.
    const QFileInfo document(errors_->path);
    // The proposed name drops only the last suffix, so /x/a.b.xml proposes /x/a.b-erros.csv. An
    // empty answer writes nothing.
    const QString path = QtDialogs().saveFile(
        QStringLiteral("CSV|*.csv"),
        document.dir().filePath(document.completeBaseName() + QStringLiteral("-erros.csv")));
    if (!path.isEmpty())
        saveCsv(path);
}

void addDetailsButton(QMessageBox& box, std::shared_ptr<const ui::DocumentErrors> errors)
{
    QPushButton* details = box.addButton(QStringLiteral("Detalhes"), QMessageBox::ActionRole);
    // The box closes on any of its buttons; this one only opens the list beside it.
    QObject::disconnect(details, &QAbstractButton::clicked, nullptr, nullptr);
    // The list is a modal child made on the stack and destroyed when exec returns. The captured
    // shared_ptr keeps the errors alive as long as the connection.
    QObject::connect(details, &QPushButton::clicked, &box, [&box, errors] {
        DocumentErrorsWindow window(errors, &box);
        window.exec();
        // Enter then answers the box instead of opening the list again.
        if (QPushButton* answer = box.defaultButton())
            answer->setFocus();
    });
}

} // namespace app
