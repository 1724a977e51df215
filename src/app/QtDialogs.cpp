#include "app/QtDialogs.h"

#include "app/DocumentErrorsWindow.h"
#include "app/FrmAguarde.h"
#include "app/FrmAguardeVista.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeView>

namespace app {

namespace {

QMessageBox::Icon boxIcon(ui::Icon icon)
{
    switch (icon) {
    case ui::Icon::Information:
        return QMessageBox::Information;
    case ui::Icon::Warning:
        return QMessageBox::Warning;
    case ui::Icon::Error:
        return QMessageBox::Critical;
    case ui::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(ui::Answer answer)
{
    switch (answer) {
    case ui::Answer::Yes:
        return QMessageBox::Yes;
    case ui::Answer::No:
        return QMessageBox::No;
    case ui::Answer::Ok:
        return QMessageBox::Ok;
    case ui::Answer::Cancel:
        break;
    }
    return QMessageBox::Cancel;
}

// The program's texts break lines with a carriage return.
QString lines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// "Desc|Mask|Desc|Mask" → "Desc (Mask);;Desc (Mask)"; a lone piece is its own mask.
QString qtFilter(const QString& filter)
{
    if (filter.isEmpty())
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString mask = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        out << parts[i] + QStringLiteral(" (") + mask.replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

// The folder of the last file picked or saved, kept for the next dialog and the next run.
const QString kLastFolderKey = QStringLiteral("fileDialog/lastFolder");

QSettings userSettings()
{
    return QSettings(QStringLiteral("quintarelo"), QStringLiteral("quintarelo"));
}

void keepFolderOf(const QString& file)
{
    userSettings().setValue(kLastFolderKey, QFileInfo(file).absolutePath());
}

// Where a dialog starts: the folder used last, else the person's documents folder (or home),
// never wherever the program was started from.
QString startFolder()
{
    const QString last = QtDialogs::lastFolder();
    if (!last.isEmpty())
        return last;
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return documents.exists() ? documents.path() : QDir::homePath();
}

// The file list's type column: Qt's Brazilian translation leaves it in English ("Folder",
// "xml File").
class PortugueseFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Pasta");
        const QString suffix = info.suffix().toUpper();
        return suffix.isEmpty() ? QStringLiteral("Arquivo")
                                : QStringLiteral("Arquivo %1").arg(suffix);
    }
    // The type of the program's files with the longest name.
    static QString widestType() { return QStringLiteral("Arquivo XLSX"); }
};

// The name column of the file list is never narrower than this.
constexpr int kNameColumn = 250;

// Qt's own dialog, which speaks the program's language and can be sized; it opens large
// enough to read the name, size, type and date columns.
void readable(QFileDialog& dialog)
{
    static PortugueseFileTypes types; // the dialog does not own its provider
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
    dialog.setViewMode(QFileDialog::Detail);
    QSize size(820, 520);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    dialog.resize(size);
    auto* list = dialog.findChild<QTreeView*>();
    if (!list)
        return;
    // The date column as wide as a date of the user's locale (the file list writes them so).
    const QString date = QLocale::system().toString(
        QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
    list->header()->resizeSection(3, list->fontMetrics().horizontalAdvance(date) + 24);
    // The type column as wide as the types the list names ("Arquivo XLSX").
    list->header()->resizeSection(
        2, list->fontMetrics().horizontalAdvance(PortugueseFileTypes::widestType()) + 24);
    // Sizes whole once a folder is listed, and the names as far as the other columns leave
    // room: the documents of one month differ only at the end of their long names.
    if (auto* files = dialog.findChild<QFileSystemModel*>())
        QObject::connect(files, &QFileSystemModel::directoryLoaded, list, [list] {
            QHeaderView* header = list->header();
            list->resizeColumnToContents(1);
            const int others =
                header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3);
            const int room = qMax(kNameColumn, list->viewport()->width() - others);
            list->resizeColumnToContents(0);
            header->resizeSection(0, qBound(kNameColumn, header->sectionSize(0) + 8, room));
        });
}

// The wait windows stay above every other window, in the middle of the screen where a box
// opens: while a box is open they step aside, so that none covers its text or its buttons,
// and come back when it closes if their operation goes on.
class WaitWindowsAside {
public:
    WaitWindowsAside()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if ((qobject_cast<TFrmAguarde*>(window) || qobject_cast<TfrmAguardeVista*>(window)) &&
                window->isVisible()) {
                window->hide();
                hidden_ << window;
            }
    }
    ~WaitWindowsAside()
    {
        for (const QPointer<QWidget>& window : hidden_)
            if (window)
                window->show();
    }
    WaitWindowsAside(const WaitWindowsAside&) = delete;
    WaitWindowsAside& operator=(const WaitWindowsAside&) = delete;

private:
    QList<QPointer<QWidget>> hidden_;
};

} // namespace

ui::Answer QtDialogs::show(const Message& message)
{
    const WaitWindowsAside aside;
    // Owned by no window, as the program's boxes are owned by the application.
    QMessageBox box(boxIcon(message.icon),
                    message.caption.isEmpty() ? ui::kApplicationTitle : message.caption,
                    lines(message.text));
    box.setTextFormat(Qt::PlainText); // error texts may hold "<...>"
    if (message.buttons == ui::Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (message.details)
        addDetailsButton(box, message.details);
    box.setDefaultButton(boxButton(message.defaultButton));
    // No system-wide modality here: the box blocks the whole program and stays above
    // every other window, which is the nearest equivalent.
    box.setWindowModality(Qt::ApplicationModal);
    if (message.systemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return ui::Answer::Yes;
    case QMessageBox::No:
        return ui::Answer::No;
    case QMessageBox::Ok:
        return ui::Answer::Ok;
    default:
        return ui::Answer::Cancel;
    }
}

QString QtDialogs::openFile(const QString& filter, const QString& previous)
{
    QFileDialog dialog(nullptr, QString(), previous.isEmpty() ? startFolder() : previous,
                       qtFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    readable(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return previous;
    const QString chosen = dialog.selectedFiles().constFirst();
    keepFolderOf(chosen);
    return chosen;
}

QString QtDialogs::saveFile(const QString& filter, const QString& suggestedName)
{
    // A bare name is proposed in the folder used last; a path where it says.
    QFileDialog dialog(nullptr, QString(), QDir(startFolder()).filePath(suggestedName),
                       qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension takes the chosen filter's, before the dialog asks
    // whether to replace a file of that name. "Pasta (*.xlsx)" → "xlsx".
    const auto suffixOf = [](const QString& nameFilter) {
        const QString suffix = nameFilter.section(QStringLiteral("(*."), 1).section(u')', 0, 0);
        return suffix.contains(u'*') ? QString() : suffix;
    };
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, suffixOf](const QString& chosen) { dialog.setDefaultSuffix(suffixOf(chosen)); });
    readable(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    keepFolderOf(chosen);
    return chosen;
}

QString QtDialogs::selectFolder()
{
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    readable(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::lastFolder()
{
    const QString folder = userSettings().value(kLastFolderKey).toString();
    return QFileInfo(folder).isDir() ? folder : QString();
}

void QtDialogs::beep()
{
    QApplication::beep();
}

} // namespace app
