#pragma once

#include "presentation/TextLines.h"
#include "ui/DocumentErrors.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <memory>

class QLabel;
class QMessageBox;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace app {

// The errors of a document as rows: line, position, cause and the text of the line. Line and
// position are numbers, so a proxy sorts them as numbers.
class DocumentErrorsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Position, Cause, SourceText, ColumnCount };

    explicit DocumentErrorsModel(std::shared_ptr<const ui::DocumentErrors> errors,
                                 QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const ui::DocumentErrors> errors_;
};

// The rows of a table as text in the order given, the column titles first: TSV for the
// clipboard, CSV for a file.
QByteArray tableText(const QAbstractItemModel& table, const QList<int>& rows,
                     presentation::TextForm form);

// The list opened by "Detalhes" beside a failed validation's message: every error, sortable by
// any column, copied to the clipboard or saved as CSV.
class DocumentErrorsWindow : public QDialog {
    Q_OBJECT
public:
    explicit DocumentErrorsWindow(std::shared_ptr<const ui::DocumentErrors> errors,
                                  QWidget* parent = nullptr);

    // Copies the selected rows (every row when none is selected) with the column titles.
    void copyRows();
    // Writes every row in the order shown; false, after saying why, when the file cannot be
    // written.
    bool saveCsv(const QString& path);

    QLabel* summary;
    QTableView* table;
    QPushButton* copyButton;
    QPushButton* saveButton;
    QPushButton* closeButton;

private:
    void chooseAndSave();
    QList<int> rowsInViewOrder(bool selectedOnly) const;

    std::shared_ptr<const ui::DocumentErrors> errors_;
    DocumentErrorsModel* model_;
    QSortFilterProxyModel* sorted_;
};

// A "Detalhes" button on the box that opens the list of errors, leaving the box open.
void addDetailsButton(QMessageBox& box, std::shared_ptr<const ui::DocumentErrors> errors);

} // namespace app
