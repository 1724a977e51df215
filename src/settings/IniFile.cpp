/*
 * Holds an INI file as its list of lines, read as Latin-1, so comments, blank lines and order
 * survive a rewrite. value and setValue find entries through findKey, matching section and key
 * names without regard to case. Nothing reaches the disk until save, which writes every line with
 * the line break found in the file. A missing or empty file starts with no lines and CRLF line
 * ends.
 */
#include "settings/IniFile.h"

#include "failures/Errors.h"
#include "settings/Paths.h"

#include <QFile>

namespace settings {

namespace {

// The name of a "[section]" line, or a null text for any other line.
QString sectionName(const QString& line)
{
    const QString text = line.trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return {};
    // "[abc" without a closing bracket is not a section; "[Geral] ; nota" gives "Geral".
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    return text.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path), lineBreak_(QStringLiteral("\r\n"))
{
    QFile file(localPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromLatin1(file.readAll());
    if (text.isEmpty())
        return;
    // Keep the file's own line ends when writing it back.
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    // Only the first line break decides: a "\n" at the start or without a "\r" before it selects
    // LF. A file with no line break keeps CRLF.
    if (firstBreak >= 0 && (firstBreak == 0 || text.at(firstBreak - 1) != QLatin1Char('\r')))
        lineBreak_ = QStringLiteral("\n");
    // The text is not empty here, so the split yields at least one part and the later call to
    // last() has an element.
    lines_ = text.split(QLatin1Char('\n'));
    for (QString& line : lines_) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // A final line break leaves an empty last part that is not a line of its own.
    if (lines_.last().isEmpty())
        lines_.removeLast();
}

IniFile IniFile::inFolder(const QString& folder, const QString& fileName)
{
    return IniFile(findFileIgnoringCase(folder, fileName));
}

qsizetype IniFile::findKey(const QString& section, const QString& key) const
{
    bool inSection = false;
    // Returns the first match. Keys above the first section header are never found, and a repeated
    // section of the same name is searched as well.
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString& line = lines_.at(i);
        const QString name = sectionName(line);
        if (!name.isNull()) {
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection || isComment(line))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // " Porta = 10" matches the key "porta". Lines without "=" are skipped.
        if (equals >= 0 && sameName(line.left(equals).trimmed(), key))
            return i;
    }
    return -1;
}

QString IniFile::value(const QString& section, const QString& key,
                       const QString& defaultValue) const
{
    const qsizetype i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    const QString& line = lines_.at(i);
    // An entry "Porta=" returns an empty text, not the default.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        const QString& line = lines_.at(existing);
        // Keeps the key as spelled in the file but drops the blanks around "=": "Porta = 10"
        // becomes "Porta=20".
        lines_[existing] =
            line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        return;
    }
    const QString entry = key + QLatin1Char('=') + value;
    // After the last entry of the first matching section, before any blank lines that end it.
    qsizetype insertAt = -1;
    // Trace over "[A]", "x=1", "", "[B]": insertAt becomes 1 at [A], then 2 after "x=1", and the
    // blank leaves it at 2. [B] stops the scan, so the entry goes in before the blank line.
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString name = sectionName(lines_.at(i));
        if (name.isNull()) {
            if (insertAt >= 0 && !lines_.at(i).trimmed().isEmpty())
                insertAt = i + 1;
            continue;
        }
        if (insertAt >= 0)
            break;
        if (sameName(name, section))
            insertAt = i + 1;
    }
    if (insertAt >= 0) {
        lines_.insert(insertAt, entry);
        return;
    }
    // A new section is set off by one blank line, unless the file is empty or already ends blank.
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
        lines_.append(QString());
    lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
    lines_.append(entry);
}

void IniFile::save() const
{
    QFile file(localPath(path_));
    QByteArray bytes;
    for (const QString& line : lines_)
        bytes += (line + lineBreak_).toLatin1();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw failures::Error(QStringLiteral("Não é possível gravar o arquivo: ") + path_);
}

} // namespace settings
