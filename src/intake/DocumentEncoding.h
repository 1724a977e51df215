#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

class QIODevice;

// What a document must be for the program to read it, decided in one place so that the loader
// and the validator read the same text or refuse the same document with the same words.
namespace intake {

// How a document's bytes become text. A byte-order mark names the encoding; without one, the
// first bytes of an XML declaration tell UTF-16 and UTF-32 from the ASCII-compatible encodings
// (as XML's own detection does), and an ASCII-compatible document is in the encoding its
// declaration names, or in UTF-8 when it names none. Every encoding the converters know is
// read: UTF-8/16/32, ISO-8859-x, windows-125x and the like.
struct DocumentEncoding {
    QByteArray name;         // the converter's name: "UTF-8", "UTF-16LE", "ISO-8859-15", ...
    QByteArray declared;     // as the XML declaration writes it; empty without one
    qsizetype bomLength = 0; // bytes of the byte-order mark, skipped before decoding
    bool supported = true;   // false: unknown to the converters, or not what the bytes are in
};

// head: the first bytes of the document (the XML declaration must be among them).
DocumentEncoding detectEncoding(QByteArrayView head);

// The start of a document as far as the document element: its encoding, and a declaration of
// its DOCTYPE's internal subset that neither reader accepts. Entities would be expanded by one
// parser and left as written by the other, and attribute defaults added by one only; AUDESP
// documents declare neither, so a document that does is refused by both.
struct DocumentStart {
    DocumentEncoding encoding;
    QString refusedDeclaration; // "ENTITY" or "ATTLIST"; empty when there is none
    qint64 declarationLine = 0; // from 1
};

// Reads the device from its current position, only as far as the document element's start
// tag (or its end when there is none).
DocumentStart inspectDocumentStart(QIODevice& device);
DocumentStart inspectDocumentStart(const QByteArray& document);

// The message refusing this document start, or empty when it is accepted.
QString refusalOf(const DocumentStart& start);

// Turns a document's bytes into UTF-8, chunk by chunk, checking every character: a byte
// sequence the encoding does not define, or a character XML does not allow anywhere (control
// characters other than tab and line ends), stops it. The byte-order mark is skipped. The loader
// and the validator both read a document through it, so they read the same text.
class TextDecoder {
public:
    // Raises failures::Error with refusalOf's message for an encoding that is not supported.
    explicit TextDecoder(const DocumentEncoding& encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Appends the UTF-8 of the bytes to out; a character cut by the end of the bytes is read
    // with the next ones (`last` says there are none). False at a fault: out then ends just
    // before the faulty character, and cause says what is wrong with it.
    bool decode(QByteArrayView bytes, bool last, QByteArray& out, QString& cause);
    // UTF-8 is copied as it is: a whole document in memory is better checked in place.
    bool isUtf8() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The offset of the first byte of UTF-8 text that is not well formed or starts a character XML
// does not allow; -1 when there is none.
qsizetype utf8Fault(QByteArrayView text, QString& cause);

} // namespace intake
