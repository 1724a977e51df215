/*
 * Holds one parsed document and reads its values and positions. load takes the text
 * readDocumentText returns, with each line's start in lines_, and lets pugixml parse that buffer
 * in place. Every node name and value is therefore a pointer into text_, and a position is found
 * by mapping such a pointer back to its offset. The parser neither expands references nor
 * normalises line ends, so decoded does both on demand for text, CDATA and attributes.
 * NamespaceScope resolves prefixes to namespace URIs and refuses undeclared ones; it is fed enter
 * at each start tag and leave at each end.
 */
#include "intake/XmlDocument.h"

#include "failures/Errors.h"
#include "intake/DocumentText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace intake {

namespace {

// Whitespace-only text is dropped (pugixml's default), and so are comments, processing
// instructions and the DOCTYPE. The parser changes nothing in the text but for ending each name
// and value where it lies: references are replaced and line ends normalised when a text is read,
// and lines and columns are counted on the text as it was read.
constexpr unsigned parseOptions = pugi::parse_cdata | pugi::parse_embed_pcdata;

// Encodes by range into one to four bytes: U+00E9 gives C3 A9, and U+20AC gives E2 82 AC.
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

// Returns the digit's value in base 10, or in base 16 when hex also allows a–f and A–F; anything
// else gives -1.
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
    // Releasing first means a failed read leaves the object empty rather than still holding the
    // previous document.
    release();
    fileName_ = path;
    load(readDocumentFile(path), path);
}

void XmlDocument::load(QByteArray bytes, const QString& path)
{
    release();
    fileName_ = path;
    // The buffer must stay alive and unmoved while document_ exists, since the in-place parse
    // points every name and value into it.
    text_ = readDocumentText(std::move(bytes), &lines_);
    const pugi::xml_parse_result result = document_.load_buffer_inplace(
        text_.data(), size_t(text_.size()), parseOptions, pugi::encoding_utf8);
    if (!result) {
        // The position is taken before release, because release clears the text_ and lines_ that
        // positionAt needs.
        const TextPosition at = positionAt(result.offset);
        release();
        throw failures::Error(malformedDocumentMessage(at, causeOf(result.status)));
    }
    // Only a successful parse marks the document active.
    active_ = true;
}

void XmlDocument::release()
{
    // The tree goes before the text, whose bytes its nodes point into.
    document_.reset();
    text_ = QByteArray();
    // Swapping with an empty LineStarts frees its storage.
    LineStarts().swap(lines_);
    active_ = false;
}

QString XmlDocument::text(pugi::xml_node element) const
{
    // With parse_embed_pcdata the first text run sits in the element's own value. So the text
    // starts there and then appends each later text and CDATA child.
    QString data = decoded(element.value(), Reading::Text);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
        case pugi::node_element:
            // Any child element makes the value refused, with the element's name and line.
            throw failures::Error(
                QStringLiteral("O elemento %1 na linha %2 contém outros elementos, e "
                               "não um valor.")
                    .arg(nodeName(element))
                    .arg(lineOf(element)));
        case pugi::node_pcdata:
            data += decoded(child.value(), Reading::Text);
            break;
        case pugi::node_cdata:
            data += decoded(child.value(), Reading::Cdata);
            break;
        default:
            break;
        }
    }
    return data;
}

QString XmlDocument::attributeText(pugi::xml_attribute attribute) const
{
    return decoded(attribute.value(), Reading::Attribute);
}

QString XmlDocument::decoded(const char* raw, Reading reading) const
{
    // Searches only for bytes that need work. Text needs references and CR; attributes also need
    // tab and LF; CDATA needs only CR, and its references stay literal.
    const char* special = std::strpbrk(raw, reading == Reading::Attribute ? "&\r\n\t"
                                            : reading == Reading::Text    ? "&\r"
                                                                          : "\r");
    if (!special)
        return QString::fromUtf8(raw);
    // Maps a byte inside raw back to the file's line and column, for error messages.
    const auto positionOfByte = [this, raw](const char* at) {
        return positionAt(offsetOfText(raw) + (at - raw));
    };
    std::string out(raw, special);
    for (const char* c = special; *c;) {
        if (*c == '\r' || ((*c == '\n' || *c == '\t') && reading == Reading::Attribute)) {
            // A line ends as one line feed; in an attribute every blank is a space.
            if (*c == '\r' && c[1] == '\n')
                ++c;
            out += reading == Reading::Attribute ? ' ' : '\n';
            ++c;
            continue;
        }
        if (*c != '&' || reading == Reading::Cdata) {
            out += *c++;
            continue;
        }
        // The reading let through only XML's own entities and characters it allows.
        const char* amp = c;
        const char* end = std::strchr(amp, ';');
        if (!end)
            throw failures::Error(malformedDocumentMessage(
                positionOfByte(amp), QStringLiteral("referência mal formada")));
        const std::string_view name(amp + 1, std::size_t(end - amp - 1));
        // A numeric reference becomes its code point in UTF-8: "&#233;" and "&#xE9;" both give C3
        // A9.
        if (name.starts_with('#')) {
            const bool hex = name.starts_with("#x");
            char32_t code = 0;
            for (const char d : name.substr(hex ? 2 : 1))
                code = code * (hex ? 16 : 10) + char32_t(digitValue(d, hex));
            appendUtf8(out, code);
        } else {
            out += predefined(name);
        }
        c = end + 1;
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
    if (offset < 0 || offset > text_.size() || lines_.empty())
        return {0, 0};
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), quint64(offset));
    TextPosition p;
    p.line = after - lines_.begin();
    // The parser ends names and values with a NUL where a delimiter stood: one character for
    // another, so the column still counts what the file holds.
    for (qint64 i = *(after - 1); i < offset; ++i)
        if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80)
            ++p.column;
    return p;
}

TextPosition XmlDocument::positionOf(pugi::xml_node element) const
{
    // The name pointer sits just after '<', so this gives where the start tag's name begins.
    return positionAt(offsetOfText(element.name()));
}

qint64 XmlDocument::lineOf(pugi::xml_node node) const
{
    // Elements are placed by their name, other nodes by their value.
    const char* at = node.type() == pugi::node_element ? node.name() : node.value();
    return positionAt(offsetOfText(at)).line;
}

qint64 XmlDocument::lineOf(TextOf text) const
{
    // The first text of the element, wherever it is kept.
    const pugi::xml_node element = text.element;
    // A nonempty embedded text run decides. Otherwise the first text or CDATA child decides, even
    // an empty CDATA section.
    if (*element.value())
        return positionAt(offsetOfText(element.value())).line;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return positionAt(offsetOfText(child.value())).line;
    // An element with no text at all falls back to its start tag's line.
    return lineOf(element);
}

qint64 XmlDocument::lineOf(pugi::xml_attribute attribute) const
{
    // Uses the value's line, which differs from the name's when the attribute spans lines.
    return positionAt(offsetOfText(attribute.value())).line;
}

QString nodeName(pugi::xml_node node)
{
    return node.type() == pugi::node_element ? QString::fromUtf8(node.name()) : QString();
}

std::string_view localName(const char* qualifiedName)
{
    const char* colon = std::strchr(qualifiedName, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(qualifiedName);
}

bool isNamespaceDeclaration(pugi::xml_attribute attribute)
{
    const std::string_view name(attribute.name());
    // "xmlnsx" is an ordinary attribute; only "xmlns" itself, or "xmlns:" followed by a prefix,
    // declares a namespace.
    return name == "xmlns" || name.starts_with("xmlns:");
}

bool isTextElement(pugi::xml_node node)
{
    if (node.type() != pugi::node_element)
        return false;
    bool text = *node.value() != '\0';
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
        case pugi::node_element:
            return false;
        case pugi::node_pcdata:
            text = true;
            break;
        case pugi::node_cdata:
            // An empty CDATA section alone makes no text, so "<a><![CDATA[]]></a>" is not a text
            // element.
            text = text || *child.value() != '\0';
            break;
        default:
            break;
        }
    }
    return text;
}

bool startsWithText(pugi::xml_node node)
{
    return node.type() == pugi::node_element && *node.value() != '\0';
}

const QString* NamespaceScope::lookUp(std::string_view prefix) const
{
    static const QString xmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");
    // The xml prefix is bound by XML itself and needs no declaration.
    if (prefix == "xml")
        return &xmlNamespace;
    // Searches from the newest binding, so an inner declaration hides an outer one. An empty URI
    // undeclares the prefix and yields nullptr, just as a missing binding does.
    for (auto b = bindings_.rbegin(); b != bindings_.rend(); ++b)
        if (b->prefix == prefix)
            return b->uri.isEmpty() ? nullptr : &b->uri;
    return nullptr;
}

const QString* NamespaceScope::enter(pugi::xml_node element)
{
    bool prefixedAttribute = false;
    const pugi::xml_attribute first = element.first_attribute(); // most elements have none
    // Declarations are bound before any name is resolved, so an element's own xmlns attributes
    // apply to its own name and attributes.
    for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
        const std::string_view name(a.name());
        if (isNamespaceDeclaration(a))
            bindings_.push_back({name.substr(std::min<std::size_t>(name.size(), 6)),
                                 document_.attributeText(a), element});
        else if (name.find(':') != std::string_view::npos)
            prefixedAttribute = true;
    }
    const auto unbound = [&](std::string_view prefix) {
        return failures::Error(malformedDocumentMessage(
            document_.positionOf(element),
            QStringLiteral("prefixo '%1' sem namespace declarado")
                .arg(QString::fromUtf8(prefix.data(), qsizetype(prefix.size())))));
    };
    // The second pass runs only when some attribute has a prefix; declarations themselves are
    // skipped.
    if (prefixedAttribute) {
        for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
            const std::string_view name(a.name());
            const std::size_t colon = name.find(':');
            if (colon != std::string_view::npos && !name.starts_with("xmlns:") &&
                !lookUp(name.substr(0, colon)))
                throw unbound(name.substr(0, colon));
        }
    }
    const std::string_view name(element.name());
    const std::size_t colon = name.find(':');
    // An unprefixed element takes the default namespace, or none when lookUp gives nullptr.
    if (colon == std::string_view::npos)
        return lookUp({});
    const QString* uri = lookUp(name.substr(0, colon));
    // A prefixed element whose prefix is unbound is refused at its start tag.
    if (!uri)
        throw unbound(name.substr(0, colon));
    return uri;
}

void NamespaceScope::leave(pugi::xml_node node)
{
    // Pops only this node's bindings, and only from the top. So each element's leave must come
    // before its parent's, mirroring the order of enter.
    while (!bindings_.empty() && bindings_.back().owner == node)
        bindings_.pop_back();
}

} // namespace intake
