#pragma once

#include "presentation/Workbook.h"

#include <QByteArray>
#include <QString>

namespace ui {
class UserDialogs;
}

namespace presentation {

inline const QString kSpreadsheetFilter =
    QStringLiteral("Pasta de Trabalho do Excel|*.xlsx|CSV (separado por ponto e vírgula)|*.csv");

// "Exportar Planilha": the rows the grid shows, in its order and under its filter, to the file
// the person names, as an Excel workbook, or as the CSV of textTable() when the name ends
// in ".csv". An empty grid is refused with a warning; a cancelled dialog writes nothing.
void exportSpreadsheet(ui::UserDialogs& dialogs, const QAbstractItemModel& view,
                       const SheetLayout& layout, const QString& suggestedName);

// Replaces the file by the bytes, whole or not at all. Raises failures::Error naming the file.
void saveToFile(const QString& path, const QByteArray& bytes);

} // namespace presentation
