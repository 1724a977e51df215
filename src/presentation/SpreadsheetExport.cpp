/*
 * Drives "Exportar Planilha" from the dialogs to the disk. It refuses an empty view, asks for a
 * file name, and builds the bytes as CSV or as a workbook by the name's suffix. saveToFile then
 * replaces the file, and only after that does the person see the confirmation. A failures::Error
 * from building or saving passes straight out, so no success message follows a failure.
 */
#include "presentation/SpreadsheetExport.h"

#include "failures/Errors.h"
#include "presentation/TextTable.h"
#include "ui/UserDialogs.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QSaveFile>

namespace presentation {

void exportSpreadsheet(ui::UserDialogs& dialogs, const QAbstractItemModel& view,
                       const SheetLayout& layout, const QString& suggestedName)
{
    const QString caption = QStringLiteral("Atenção");
    if (view.rowCount() == 0) {
        dialogs.inform(QStringLiteral("Não há informações para Exportar!!!"), caption,
                       ui::Icon::Warning);
        return;
    }
    const QString path = dialogs.saveFile(kSpreadsheetFilter, suggestedName);
    if (path.isEmpty())
        return;
    // The suffix is compared ignoring case, so "DADOS.CSV" also gives CSV. Any other suffix, or
    // none, gives the workbook.
    const bool csv =
        QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    saveToFile(path, csv ? textTable(view, TextForm::Csv) : workbook(view, layout));
    dialogs.inform(QStringLiteral("Operação Concluída!!!"), caption, ui::Icon::Information);
}

void saveToFile(const QString& path, const QByteArray& bytes)
{
    // Written beside the file and renamed over it at the end: a failure leaves the old file.
    QSaveFile file(path);
    // The short-circuit keeps commit() from running after a failed open or a short write. A
    // QSaveFile destroyed without a commit discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw failures::Error(QStringLiteral("Não foi possível gravar o arquivo %1\r%2")
                                  .arg(path, file.errorString()));
}

} // namespace presentation
