#pragma once

#include <QByteArray>
#include <QString>

namespace intake {

// The encodings AUDESP documents come in. Anything not declared as one of the single-byte
// code pages is read as UTF-8.
enum class TextEncoding { Utf8, Latin1, Windows1252 };

// The encoding named by the XML declaration at the start of the bytes (a UTF-8 byte-order mark
// counts as UTF-8).
TextEncoding declaredEncoding(const QByteArray& head);

QString decodeText(const QByteArray& bytes, TextEncoding encoding);

// The document as UTF-8 without a byte-order mark; UTF-8 input is returned as it is.
QByteArray documentAsUtf8(QByteArray bytes);

// Line and column (both from 1, columns in characters) of a byte offset into UTF-8 text.
// Lines end as in XML: CR LF, CR alone and LF alone each end one.
struct TextPosition {
    qint64 line = 1;
    qint64 column = 1;
};
TextPosition positionOf(const QByteArray& utf8, qsizetype offset);

// The message of a document that is not well formed.
QString malformedDocumentMessage(TextPosition at, const QString& cause);

} // namespace intake
