#include "intake/DocumentEncoding.h"

#include "failures/Errors.h"
#include "intake/DocumentText.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <array>
#include <cstring>
#include <map>
#include <optional>

namespace intake {

namespace {

enum class Width { Byte, Utf16, Utf32 };

Width widthOf(const QByteArray& converterName)
{
    const QByteArray n = converterName.toUpper();
    if (n.startsWith("UTF-16") || n.startsWith("UCS-2") || n == "ISO-10646-UCS-2")
        return Width::Utf16;
    if (n.startsWith("UTF-32") || n.startsWith("UCS-4") || n == "ISO-10646-UCS-4")
        return Width::Utf32;
    return Width::Byte;
}

struct Signature {
    QByteArrayView bytes;
    const char* name;
    bool isBom;
};

// Byte-order marks first (the UTF-32LE mark begins with the UTF-16LE one), then "<?xml" in
// the encodings that cannot be told from ASCII otherwise.
const Signature signatures[] = {
    {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32BE", true},
    {QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32LE", true},
    {QByteArrayView("\xEF\xBB\xBF", 3), "UTF-8", true},
    {QByteArrayView("\xFE\xFF", 2), "UTF-16BE", true},
    {QByteArrayView("\xFF\xFE", 2), "UTF-16LE", true},
    {QByteArrayView("\x00\x00\x00<\x00\x00\x00?", 8), "UTF-32BE", false},
    {QByteArrayView("<\x00\x00\x00?\x00\x00\x00", 8), "UTF-32LE", false},
    {QByteArrayView("\x00<\x00?\x00x\x00m", 8), "UTF-16BE", false},
    {QByteArrayView("<\x00?\x00x\x00m\x00", 8), "UTF-16LE", false},
};

// The encoding pseudo-attribute of an XML declaration at the very start of the text; nothing
// without one. A declaration without it names no encoding.
std::optional<QByteArray> declaredName(const QString& text)
{
    static const QRegularExpression declaration(QStringLiteral(
        R"(^<\?xml[ \t\r\n][^>]*?\bencoding[ \t\r\n]*=[ \t\r\n]*(["'])([^"'>]*)\1)"));
    const QRegularExpressionMatch m = declaration.match(text.left(512));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(2).toLatin1();
}

bool isEncodingName(const QByteArray& name)
{
    static const QRegularExpression syntax(QStringLiteral("^[A-Za-z][A-Za-z0-9._-]*$"));
    return syntax.match(QString::fromLatin1(name)).hasMatch();
}

// Whether the converter reads the ASCII text of the declaration as ASCII: an ASCII-compatible
// document cannot be in UTF-16 or EBCDIC whatever it declares.
bool readsAsciiAsAscii(const QByteArray& converterName, QByteArrayView head)
{
    const qsizetype end = head.indexOf("?>");
    const QByteArrayView declaration = head.first(end < 0 ? qMin<qsizetype>(head.size(), 64) : end);
    QStringDecoder decoder(converterName.constData());
    return decoder(declaration) == QString::fromLatin1(declaration);
}

bool isXmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Lines of text before pos, counted as XML counts them (CR LF, CR and LF each end one).
qint64 lineAt(QStringView text, qsizetype pos)
{
    qint64 line = 1;
    for (qsizetype i = 0; i < pos && i < text.size(); ++i)
        if (text[i] == u'\n' ? (i == 0 || text[i - 1] != u'\r') : text[i] == u'\r')
            ++line;
    return line;
}

// A scan of the prolog for declarations neither reader accepts. It needs more text while a
// construct is cut by the end of what was read so far.
class PrologScan {
public:
    PrologScan(QStringView text, bool atEnd) : t_(text), atEnd_(atEnd) {}

    // Whether the text read so far decides; keyword and position are then set.
    bool run()
    {
        try {
            scanProlog();
            return true;
        } catch (NeedMore) {
            return atEnd_; // an unfinished prolog holds nothing more to refuse
        }
    }
    QString keyword;
    qsizetype at = 0;

private:
    struct NeedMore {};

    bool startsWith(qsizetype pos, QLatin1StringView token) const
    {
        if (pos + token.size() > t_.size()) {
            if (t_.mid(pos).isEmpty() || token.startsWith(t_.mid(pos)))
                throw NeedMore{};
            return false;
        }
        return t_.mid(pos, token.size()) == token;
    }
    qsizetype after(qsizetype pos, QLatin1StringView end) const
    {
        const qsizetype found = t_.indexOf(end, pos);
        if (found < 0)
            throw NeedMore{};
        return found + end.size();
    }
    qsizetype skipBlanks(qsizetype pos) const
    {
        while (pos < t_.size() && isXmlBlank(t_[pos]))
            ++pos;
        if (pos == t_.size())
            throw NeedMore{};
        return pos;
    }
    // The quote that closes the literal opening at pos.
    qsizetype closingQuote(qsizetype pos) const
    {
        const qsizetype close = t_.indexOf(t_[pos], pos + 1);
        if (close < 0)
            throw NeedMore{};
        return close;
    }
    // Past the next '>' that is not inside a quoted literal.
    qsizetype pastMarkup(qsizetype pos) const
    {
        for (; pos < t_.size(); ++pos) {
            const QChar c = t_[pos];
            if (c == u'"' || c == u'\'') {
                pos = closingQuote(pos);
            } else if (c == u'>') {
                return pos + 1;
            }
        }
        throw NeedMore{};
    }

    void scanProlog()
    {
        qsizetype pos = 0;
        if (!t_.isEmpty() && t_[0] == QChar(0xFEFF))
            pos = 1;
        for (;;) {
            pos = skipBlanks(pos);
            if (startsWith(pos, QLatin1StringView("<?")))
                pos = after(pos + 2, QLatin1StringView("?>"));
            else if (startsWith(pos, QLatin1StringView("<!--")))
                pos = after(pos + 4, QLatin1StringView("-->"));
            else if (startsWith(pos, QLatin1StringView("<!DOCTYPE")))
                return scanDoctype(pos + 9);
            else
                return; // the document element, or text the parsers will refuse
        }
    }

    void scanDoctype(qsizetype pos)
    {
        for (; pos < t_.size(); ++pos) {
            const QChar c = t_[pos];
            if (c == u'"' || c == u'\'') {
                pos = closingQuote(pos);
            } else if (c == u'>') {
                return;
            } else if (c == u'[') {
                return scanInternalSubset(pos + 1);
            }
        }
        throw NeedMore{};
    }

    void scanInternalSubset(qsizetype pos)
    {
        for (;;) {
            pos = skipBlanks(pos);
            if (t_[pos] == u']')
                return;
            if (startsWith(pos, QLatin1StringView("<!--"))) {
                pos = after(pos + 4, QLatin1StringView("-->"));
            } else if (startsWith(pos, QLatin1StringView("<?"))) {
                pos = after(pos + 2, QLatin1StringView("?>"));
            } else if (startsWith(pos, QLatin1StringView("<!ENTITY")) ||
                       startsWith(pos, QLatin1StringView("<!ATTLIST"))) {
                keyword =
                    t_[pos + 2] == u'E' ? QStringLiteral("ENTITY") : QStringLiteral("ATTLIST");
                at = pos;
                return;
            } else if (startsWith(pos, QLatin1StringView("<!"))) {
                pos = pastMarkup(pos + 2);
            } else if (t_[pos] == u'%') {
                pos = after(pos + 1, QLatin1StringView(";"));
            } else {
                return; // not a DOCTYPE the parsers accept; they say why
            }
        }
    }

    QStringView t_;
    bool atEnd_;
};

QString notXmlCharacter(char32_t c)
{
    return QStringLiteral("caractere não permitido em XML (U+%1)")
        .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

// The offset of the first byte that is not well-formed UTF-8 or starts a character XML does
// not allow; -1 when there is none. ASCII without control characters goes eight bytes at a time.
qsizetype firstUtf8Fault(const char* p, qsizetype n, QString& cause)
{
    constexpr quint64 highBits = 0x8080808080808080ULL;
    constexpr quint64 blanks = 0x2020202020202020ULL;
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            if ((w & highBits) == 0 && ((w - blanks) & ~w & highBits) == 0) {
                i += 8;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            if (!isXmlChar(b)) {
                cause = notXmlCharacter(b);
                return i;
            }
            ++i;
            continue;
        }
        int more = 0;
        char32_t c = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            c = b & 0x0F;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            c = b & 0x07;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        }
        bool ok = more > 0;
        for (int k = 1; ok && k <= more; ++k) {
            if (i + k >= n) {
                ok = false;
                break;
            }
            const auto cb = static_cast<unsigned char>(p[i + k]);
            if (cb < (k == 1 ? low : 0x80) || cb > (k == 1 ? high : 0xBF))
                ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            cause = QStringLiteral("sequência de bytes inválida em UTF-8");
            return i;
        }
        if (!isXmlChar(c)) {
            cause = notXmlCharacter(c);
            return i;
        }
        i += more + 1;
    }
    return -1;
}

// The first character of decoded text that XML does not allow (an undecodable byte shows as
// U+FFFD and is reported as such); -1 when there is none.
qsizetype firstTextFault(QStringView text, bool decodingFailed, QString& cause)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[i + 1]);
        if (decodingFailed && code == 0xFFFD) {
            cause = QStringLiteral("sequência de bytes inválida para a codificação do arquivo");
            return i;
        }
        if (!isXmlChar(code)) {
            cause = notXmlCharacter(code);
            return i;
        }
        if (code > 0xFFFF)
            ++i;
    }
    return -1;
}

} // namespace

DocumentEncoding detectEncoding(QByteArrayView head)
{
    DocumentEncoding e;
    e.name = "UTF-8";
    Width width = Width::Byte;
    for (const Signature& s : signatures) {
        if (head.startsWith(s.bytes)) {
            e.name = s.name;
            e.bomLength = s.isBom ? s.bytes.size() : 0;
            width = widthOf(e.name);
            break;
        }
    }
    const QByteArrayView body = head.sliced(e.bomLength);
    const QString start =
        width == Width::Byte
            ? QString::fromLatin1(body.first(qMin<qsizetype>(body.size(), 512)))
            : QStringDecoder(e.name.constData())(body.first(qMin<qsizetype>(body.size(), 2048)));
    const std::optional<QByteArray> declared = declaredName(start);
    if (!declared)
        return e;
    e.declared = *declared;
    const QStringDecoder converter(e.declared.constData());
    if (!isEncodingName(e.declared) || !converter.isValid()) {
        e.supported = false;
        return e;
    }
    const QByteArray declaredConverter = converter.name();
    if (width != Width::Byte) {
        // The bytes say which UTF-16 or UTF-32 it is; the declaration must agree on which.
        e.supported = widthOf(declaredConverter) == width;
        return e;
    }
    if (e.bomLength > 0) {
        e.supported = declaredConverter == "UTF-8";
        return e;
    }
    e.name = declaredConverter;
    e.supported = widthOf(declaredConverter) == Width::Byte && readsAsciiAsAscii(e.name, body);
    return e;
}

DocumentStart inspectDocumentStart(QIODevice& device)
{
    qsizetype chunk = 4096;
    QByteArray bytes = device.read(chunk);
    DocumentStart start;
    start.encoding = detectEncoding(bytes);
    if (!start.encoding.supported)
        return start;
    QStringDecoder decoder(start.encoding.name.constData());
    QString text = decoder(QByteArrayView(bytes).sliced(start.encoding.bomLength));
    for (;;) {
        // Each round reads twice as much as the one before: the prolog is scanned in linear
        // time overall, however long it is.
        QByteArray more;
        if (!device.atEnd()) {
            chunk *= 2;
            more = device.read(chunk);
        }
        PrologScan scan(text, more.isEmpty());
        if (scan.run()) {
            start.refusedDeclaration = scan.keyword;
            if (!scan.keyword.isEmpty())
                start.declarationLine = lineAt(text, scan.at);
            return start;
        }
        text += decoder(more);
    }
}

DocumentStart inspectDocumentStart(const QByteArray& document)
{
    QByteArray shared = document; // QBuffer wants a non-const array; this one is not copied
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    return inspectDocumentStart(buffer);
}

QString refusalOf(const DocumentStart& start)
{
    if (!start.encoding.supported)
        return QStringLiteral("Arquivo XML recusado: a codificação de caracteres \"%1\" declarada "
                              "no arquivo não é suportada ou não corresponde ao conteúdo do "
                              "arquivo.")
            .arg(QString::fromLatin1(start.encoding.declared));
    if (!start.refusedDeclaration.isEmpty())
        return QStringLiteral("Arquivo XML recusado: o DOCTYPE declara <!%1 na linha %2. Os "
                              "arquivos do AUDESP não declaram entidades nem atributos.")
            .arg(start.refusedDeclaration)
            .arg(start.declarationLine);
    return {};
}

namespace {

// The UTF-8 of every byte of a single-byte code page, for documents far larger than their
// decoding into UTF-16 should cost. A byte that is not a character XML allows on its own gets
// no entry; decoding stops there and says why.
struct SingleByteTable {
    std::array<std::array<char, 4>, 256> utf8{};
    std::array<quint8, 256> length{}; // 0: no entry
};

std::optional<SingleByteTable> buildSingleByteTable(const QByteArray& name)
{
    SingleByteTable table;
    for (int b = 0; b < 256; ++b) {
        QStringDecoder decoder(name.constData());
        const char byte = char(b);
        const QString text = decoder(QByteArrayView(&byte, 1));
        const bool one = !decoder.hasError() && text.size() == 1 && !text[0].isSurrogate();
        // Only a code page that reads every byte on its own and keeps ASCII as it is.
        if (b < 0x80 && !(one && text[0].unicode() == char16_t(b)))
            return std::nullopt;
        if (text.isEmpty() && !decoder.hasError()) // the start of a longer sequence
            return std::nullopt;
        if (!one)
            continue;
        const char16_t code = text[0].unicode();
        if (!isXmlChar(code))
            continue;
        const QByteArray utf8 = text.toUtf8();
        std::copy(utf8.begin(), utf8.end(), table.utf8[std::size_t(b)].begin());
        table.length[std::size_t(b)] = quint8(utf8.size());
    }
    return table;
}

const std::optional<SingleByteTable>& singleByteTable(const QByteArray& name)
{
    static std::map<QByteArray, std::optional<SingleByteTable>> tables;
    auto found = tables.find(name);
    if (found == tables.end())
        found = tables.emplace(name, buildSingleByteTable(name)).first;
    return found->second;
}

// Bytes in a UTF-8 sequence that starts with this byte; 0 when it starts none.
int utf8Length(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

} // namespace

struct TextDecoder::Impl {
    enum class Way { Utf8, Table, Converter };
    Way way = Way::Converter;
    qsizetype bomLeft = 0;
    int unitBytes = 1; // of UTF-16 and UTF-32: a document ends on a whole unit
    qint64 bytesSeen = 0;
    QByteArray carried; // UTF-8 bytes of a character cut by the end of the last chunk
    const SingleByteTable* table = nullptr;
    QByteArray name;
    QStringDecoder converter;
    QString highSurrogate; // the first half of a pair cut by the end of a chunk

    bool fromUtf8(QByteArrayView bytes, bool last, QByteArray& out, QString& cause)
    {
        QByteArray joined;
        if (!carried.isEmpty()) {
            joined = carried + bytes.toByteArray();
            carried.clear();
            bytes = joined;
        }
        qsizetype complete = bytes.size();
        if (!last) {
            // A sequence cut by the end of the chunk is read with the next one.
            for (qsizetype i = bytes.size() - 1; i >= 0 && i >= bytes.size() - 3; --i) {
                const auto b = static_cast<unsigned char>(bytes[i]);
                if ((b & 0xC0) == 0x80)
                    continue;
                if (const int length = utf8Length(b); length > 1 && i + length > bytes.size())
                    complete = i;
                break;
            }
        }
        const qsizetype fault = firstUtf8Fault(bytes.data(), complete, cause);
        if (fault >= 0) {
            out.append(bytes.first(fault));
            return false;
        }
        out.append(bytes.first(complete));
        carried = bytes.sliced(complete).toByteArray();
        return true;
    }

    bool throughTable(QByteArrayView bytes, QByteArray& out, QString& cause)
    {
        // One pass, room for the longest encoding reserved and the rest given back: most
        // bytes are ASCII and are copied as they are.
        const qsizetype from = out.size();
        out.resize(from + bytes.size() * qsizetype(sizeof table->utf8[0]));
        char* const start = out.data() + from;
        char* to = start;
        qsizetype fault = -1;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            const quint8 length = table->length[b];
            if (length == 1) {
                *to++ = char(b);
            } else if (length == 0) {
                fault = i;
                break;
            } else {
                for (quint8 k = 0; k < length; ++k)
                    *to++ = table->utf8[b][k];
            }
        }
        out.truncate(from + (to - start));
        if (fault < 0)
            return true;
        // What the byte is, told by the converter.
        QStringDecoder one(name.constData());
        const QString text = one(bytes.sliced(fault, 1));
        cause = one.hasError() || text.isEmpty()
                    ? QStringLiteral("sequência de bytes inválida para a codificação do arquivo")
                    : notXmlCharacter(text[0].unicode());
        return false;
    }

    bool throughConverter(QByteArrayView bytes, bool last, QByteArray& out, QString& cause)
    {
        QString text = highSurrogate + converter(bytes);
        highSurrogate.clear();
        // A pair cut by the end of the chunk is read with the next one.
        if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
            highSurrogate = text.back();
            text.chop(1);
        }
        qsizetype fault = firstTextFault(text, converter.hasError(), cause);
        if (fault < 0 && last && bytesSeen % unitBytes != 0) {
            fault = text.size();
            cause = QStringLiteral("sequência de bytes inválida para a codificação do arquivo");
        }
        out.append(QStringView(text).first(fault < 0 ? text.size() : fault).toUtf8());
        return fault < 0;
    }
};

TextDecoder::TextDecoder(const DocumentEncoding& encoding) : d_(std::make_unique<Impl>())
{
    if (!encoding.supported)
        throw failures::Error(refusalOf({encoding, {}, 0}));
    d_->bomLeft = encoding.bomLength;
    d_->name = encoding.name;
    const Width width = widthOf(encoding.name);
    d_->unitBytes = width == Width::Utf32 ? 4 : width == Width::Utf16 ? 2 : 1;
    if (encoding.name == "UTF-8") {
        d_->way = Impl::Way::Utf8;
    } else if (const auto& table = singleByteTable(encoding.name)) {
        d_->way = Impl::Way::Table;
        d_->table = &*table;
    } else {
        d_->converter = QStringDecoder(encoding.name.constData());
    }
}

TextDecoder::~TextDecoder() = default;

bool TextDecoder::decode(QByteArrayView bytes, bool last, QByteArray& out, QString& cause)
{
    const qsizetype bom = qMin(d_->bomLeft, bytes.size());
    bytes = bytes.sliced(bom);
    d_->bomLeft -= bom;
    d_->bytesSeen += bytes.size();
    switch (d_->way) {
    case Impl::Way::Utf8:
        return d_->fromUtf8(bytes, last, out, cause);
    case Impl::Way::Table:
        return d_->throughTable(bytes, out, cause);
    case Impl::Way::Converter:
        break;
    }
    return d_->throughConverter(bytes, last, out, cause);
}

bool TextDecoder::isUtf8() const
{
    return d_->way == Impl::Way::Utf8;
}

qsizetype utf8Fault(QByteArrayView text, QString& cause)
{
    return firstUtf8Fault(text.data(), text.size(), cause);
}

} // namespace intake
