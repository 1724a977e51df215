#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>

// Writes bytes to a file and returns its path.
inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}
