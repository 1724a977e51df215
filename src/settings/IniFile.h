#pragma once

#include <QString>
#include <QStringList>

namespace settings {

// A classic INI file: "[section]" lines and "key=value" lines. Section and key names compare
// without regard to case; names and values are trimmed, so "Ano = 2014" reads as Ano=2014. The
// text is single-byte Windows-1252, decoded here as Latin-1.
//
// The file is read once, on construction; a missing file reads as empty.
class IniFile {
public:
    explicit IniFile(const QString& path);
    // The folder's file named fileName, found without regard to case.
    static IniFile inFolder(const QString& folder, const QString& fileName);

    // The first matching entry; defaultValue when the section or key is missing. A key that
    // is present with nothing after "=" reads as empty, not as the default.
    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = {}) const;

    // Changes the entry in memory (adding the key, or the section and the key, when missing);
    // save() writes it out.
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes every line back, the untouched ones as they were; creates the file when missing.
    void save() const;

private:
    // Index of the "key=value" line, or -1.
    qsizetype findKey(const QString& section, const QString& key) const;

    QString path_;
    QStringList lines_;
    QString lineBreak_;
};

} // namespace settings
