#include "intake/XmlDocument.h"

#include "intake/DocumentText.h"
#include "ui/Errors.h"

#include <QFile>
#include <cstring>

namespace intake {

namespace {

constexpr const char* schemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// Whitespace-only text is dropped (pugixml's default); comments and processing instructions
// are kept as the DOM keeps them; the DOCTYPE is kept for its system identifier.
constexpr unsigned parseOptions =
    pugi::parse_default | pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ui::Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                            .arg(path, file.errorString()));
    return file.readAll();
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A quoted literal at pos (either quote), pos moved past it; empty when there is none.
QString quotedLiteral(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos >= text.size() || (text[pos] != u'"' && text[pos] != u'\''))
        return {};
    const qsizetype end = text.indexOf(text[pos], pos + 1);
    if (end < 0)
        return {};
    const QString literal = text.mid(pos + 1, end - pos - 1);
    pos = end + 1;
    return literal;
}

// "name SYSTEM "sys"" or "name PUBLIC "pub" "sys"", as pugixml keeps a DOCTYPE's text.
QString doctypeSystemId(const QString& doctype)
{
    qsizetype pos = 0;
    while (pos < doctype.size() && isBlank(doctype[pos]))
        ++pos;
    while (pos < doctype.size() && !isBlank(doctype[pos]) && doctype[pos] != u'[')
        ++pos;
    while (pos < doctype.size() && isBlank(doctype[pos]))
        ++pos;
    if (doctype.mid(pos, 6) == QLatin1String("SYSTEM")) {
        pos += 6;
        return quotedLiteral(doctype, pos);
    }
    if (doctype.mid(pos, 6) == QLatin1String("PUBLIC")) {
        pos += 6;
        quotedLiteral(doctype, pos);
        return quotedLiteral(doctype, pos);
    }
    return {};
}

// The value of the document element's attribute local in the schema-instance namespace.
QString schemaInstanceAttribute(pugi::xml_node element, const char* local)
{
    for (pugi::xml_attribute declaration : element.attributes()) {
        if (std::strncmp(declaration.name(), "xmlns:", 6) != 0 ||
            std::strcmp(declaration.value(), schemaInstanceNamespace) != 0)
            continue;
        const std::string name = std::string(declaration.name() + 6) + ':' + local;
        if (pugi::xml_attribute a = element.attribute(name.c_str()))
            return QString::fromUtf8(a.value());
    }
    return {};
}

} // namespace

void XmlDocument::load(const QString& path)
{
    document_.reset();
    text_.clear();
    fileName_ = path;
    active_ = false;

    text_ = documentAsUtf8(readFile(path));
    const pugi::xml_parse_result result = document_.load_buffer_inplace(
        text_.data(), size_t(text_.size()), parseOptions, pugi::encoding_utf8);
    if (!result) {
        document_.reset();
        // In-place parsing rewrote the buffer; positions are counted on a fresh copy.
        const TextPosition at = positionOf(documentAsUtf8(readFile(path)), result.offset);
        text_.clear();
        throw ui::Error(QStringLiteral("Arquivo XML mal formado!\rLINHA:%1\rCOLUNA:%2\r"
                                       "CAUSA DO ERRO:%3")
                            .arg(at.line)
                            .arg(at.column)
                            .arg(QString::fromUtf8(result.description())));
    }
    active_ = true;
}

QString XmlDocument::schemaReference() const
{
    for (pugi::xml_node node : document_.children()) {
        if (node.type() == pugi::node_doctype) {
            const QString systemId = doctypeSystemId(QString::fromUtf8(node.value()));
            if (!systemId.isEmpty())
                return systemId;
        }
    }
    const pugi::xml_node root = documentElement();
    const QString location = schemaInstanceAttribute(root, "schemaLocation");
    if (!location.isEmpty()) {
        const qsizetype blank = location.indexOf(u' ');
        if (blank < 0)
            return location;
        qsizetype from = blank;
        while (from < location.size() && location[from] == u' ')
            ++from;
        return location.mid(from);
    }
    return schemaInstanceAttribute(root, "noNamespaceSchemaLocation");
}

QString XmlDocument::documentNamespace() const
{
    const pugi::xml_node root = documentElement();
    const char* name = root.name();
    const char* colon = std::strchr(name, ':');
    const std::string declaration =
        colon ? "xmlns:" + std::string(name, colon) : std::string("xmlns");
    return QString::fromUtf8(root.attribute(declaration.c_str()).value());
}

QString nodeName(pugi::xml_node node)
{
    return node.type() == pugi::node_element ? QString::fromUtf8(node.name()) : QString();
}

bool isTextElement(pugi::xml_node node)
{
    const pugi::xml_node child = node.first_child();
    return node.type() == pugi::node_element && child && child == node.last_child() &&
           child.type() == pugi::node_pcdata;
}

QString elementText(pugi::xml_node node)
{
    if (!isTextElement(node))
        throw ui::Error(
            QStringLiteral("O elemento \"%1\" não contém um único texto").arg(nodeName(node)));
    return QString::fromUtf8(node.first_child().value());
}

} // namespace intake
