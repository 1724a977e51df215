#include "app/QtDialogs.h"

#include "app/DocumentErrorsWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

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

} // namespace

ui::Answer QtDialogs::show(const Message& message)
{
    // Owned by no window, as the program's boxes are owned by the application.
    QMessageBox box(boxIcon(message.icon),
                    message.caption.isEmpty() ? QGuiApplication::applicationDisplayName()
                                              : message.caption,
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
    const QString chosen =
        QFileDialog::getOpenFileName(nullptr, QString(), previous, qtFilter(filter));
    return chosen.isEmpty() ? previous : chosen;
}

QString QtDialogs::selectFolder()
{
    return QFileDialog::getExistingDirectory(nullptr);
}

void QtDialogs::beep()
{
    QApplication::beep();
}

} // namespace app
