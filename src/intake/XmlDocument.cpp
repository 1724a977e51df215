#include "intake/XmlDocument.h"

#include "intake/DocumentText.h"
#include "ui/Errors.h"

#include <QFile>
#include <cstring>
#include <string>

namespace intake {

namespace {

// Whitespace-only text is dropped (pugixml's default); comments and processing instructions
// are kept as the DOM keeps them, and so is the DOCTYPE. References are left as written by the
// parser and replaced when a text is read, so that one it does not know is refused, not kept.
constexpr unsigned parseOptions = (pugi::parse_default & ~pugi::parse_escapes) |
                                  pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi |
                                  pugi::parse_embed_pcdata;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ui::Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                            .arg(path, file.errorString()));
    return file.readAll();
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The character a predefined entity stands for; 0 for any other name.
char predefined(std::string_view name)
{
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "apos")
        return '\'';
    if (name == "quot")
        return '"';
    return 0;
}

// The parser's cause, in the person's language.
QString causeOf(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_unrecognized_tag:
        return QStringLiteral("marcação não reconhecida");
    case pugi::status_bad_pi:
        return QStringLiteral("instrução de processamento ou declaração XML mal formada");
    case pugi::status_bad_comment:
        return QStringLiteral("comentário mal formado");
    case pugi::status_bad_cdata:
        return QStringLiteral("seção CDATA mal formada");
    case pugi::status_bad_doctype:
        return QStringLiteral("DOCTYPE mal formado");
    case pugi::status_bad_pcdata:
        return QStringLiteral("texto mal formado");
    case pugi::status_bad_start_element:
        return QStringLiteral("marca de início de elemento mal formada");
    case pugi::status_bad_attribute:
        return QStringLiteral("atributo mal formado");
    case pugi::status_bad_end_element:
        return QStringLiteral("marca de fim de elemento mal formada");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("a marca de fim não corresponde à marca de início");
    case pugi::status_no_document_element:
        return QStringLiteral("nenhum elemento raiz encontrado");
    case pugi::status_out_of_memory:
        return QStringLiteral("memória insuficiente");
    default:
        return QStringLiteral("erro interno do leitor de XML (%1)").arg(int(status));
    }
}

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void XmlDocument::load(const QString& path)
{
    document_.reset();
    text_.clear();
    fileName_ = path;
    active_ = false;

    QByteArray bytes = readFile(path);
    const DocumentStart start = inspectDocumentStart(bytes);
    if (const QString refusal = refusalOf(start); !refusal.isEmpty())
        throw ui::Error(refusal);
    encoding_ = start.encoding;
    text_ = decodeToUtf8(std::move(bytes), encoding_);
    const pugi::xml_parse_result result = document_.load_buffer_inplace(
        text_.data(), size_t(text_.size()), parseOptions, pugi::encoding_utf8);
    if (!result) {
        document_.reset();
        const TextPosition at = positionAt(result.offset);
        text_.clear();
        throw ui::Error(malformedDocumentMessage(at, causeOf(result.status)));
    }
    active_ = true;
}

void XmlDocument::release()
{
    document_.reset();
    text_ = QByteArray();
    active_ = false;
}

QString XmlDocument::text(pugi::xml_node element) const
{
    if (!isTextElement(element))
        throw ui::Error(
            QStringLiteral("O elemento \"%1\" não contém um único texto").arg(nodeName(element)));
    return decoded(element.value());
}

QString XmlDocument::attributeText(pugi::xml_attribute attribute) const
{
    return decoded(attribute.value());
}

QString XmlDocument::decoded(const char* raw) const
{
    const char* amp = std::strchr(raw, '&');
    if (!amp)
        return QString::fromUtf8(raw);
    // Where a fault inside the text is: the text's own position, then its line ends.
    const auto positionOfByte = [this, raw](const char* at) {
        TextPosition p = positionAt(offsetOfText(raw));
        for (const char* c = raw; p.line > 0 && c < at; ++c) {
            if (*c == '\n') {
                ++p.line;
                p.column = 1;
            } else if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) {
                ++p.column;
            }
        }
        return p;
    };
    std::string out(raw, amp);
    while (amp) {
        const char* end = amp + 1;
        if (*end == '#') {
            const bool hex = *++end == 'x';
            if (hex)
                ++end;
            const char* digits = end;
            char32_t code = 0;
            for (int d; (d = digitValue(*end, hex)) >= 0; ++end)
                code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(d), 0x110000);
            if (end == digits || *end != ';')
                throw ui::Error(malformedDocumentMessage(
                    positionOfByte(amp), QStringLiteral("referência de caractere mal formada")));
            if (!isXmlChar(code))
                throw ui::Error(malformedDocumentMessage(
                    positionOfByte(amp),
                    QStringLiteral("referência a um caractere não permitido em XML (%1)")
                        .arg(QString::fromUtf8(amp, end + 1 - amp))));
            appendUtf8(out, code);
        } else {
            while (*end && *end != ';' && *end != '&' && *end != '<' &&
                   !std::strchr(" \t\r\n", *end))
                ++end;
            if (*end != ';' || end == amp + 1)
                throw ui::Error(malformedDocumentMessage(
                    positionOfByte(amp), QStringLiteral("caractere & fora de uma referência")));
            const std::string_view name(amp + 1, std::size_t(end - amp - 1));
            const char c = predefined(name);
            if (!c)
                throw ui::Error(
                    entityReferenceMessage(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                           positionOfByte(amp).line));
            out += c;
        }
        const char* rest = end + 1;
        amp = std::strchr(rest, '&');
        out.append(rest, amp ? amp : rest + std::strlen(rest));
    }
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

qint64 XmlDocument::offsetOfText(const char* text) const
{
    const char* base = text_.constData();
    return text >= base && text < base + text_.size() ? qint64(text - base) : -1;
}

TextPosition XmlDocument::positionAt(qint64 offset) const
{
    const TextPosition unknown{0, 0};
    QFile file(fileName_);
    if (offset < 0 || !file.open(QIODevice::ReadOnly))
        return unknown;
    QByteArray fresh;
    try {
        fresh = decodeToUtf8(file.readAll(), encoding_);
    } catch (const ui::Error&) {
        return unknown; // the file changed since it was loaded
    }
    if (fresh.size() != text_.size())
        return unknown;
    return positionOf(fresh, offset);
}

qint64 XmlDocument::lineOf(pugi::xml_node node) const
{
    const char* at = node.type() == pugi::node_element ? node.name() : node.value();
    return positionAt(offsetOfText(at)).line;
}

qint64 XmlDocument::lineOf(TextOf text) const
{
    return positionAt(offsetOfText(text.element.value())).line;
}

qint64 XmlDocument::lineOf(pugi::xml_attribute attribute) const
{
    return positionAt(offsetOfText(attribute.value())).line;
}

qint64 XmlDocument::offsetOf(pugi::xml_node element) const
{
    return offsetOfText(element.name());
}

pugi::xml_node XmlDocument::elementAt(qint64 offset) const
{
    pugi::xml_node found;
    if (offset < 0)
        return found;
    preorder(documentElement(), [&](pugi::xml_node node) {
        if (node.type() != pugi::node_element)
            return Visit::SkipChildren;
        if (offsetOf(node) == offset) {
            found = node;
            return Visit::Stop;
        }
        return Visit::Descend;
    });
    return found;
}

QString nodeName(pugi::xml_node node)
{
    return node.type() == pugi::node_element ? QString::fromUtf8(node.name()) : QString();
}

bool isTextElement(pugi::xml_node node)
{
    return startsWithText(node) && !node.first_child();
}

bool startsWithText(pugi::xml_node node)
{
    return node.type() == pugi::node_element && *node.value() != '\0';
}

} // namespace intake
