#include "intake/XmlDocument.h"

#include "intake/DocumentText.h"
#include "ui/Errors.h"

#include <QFile>

namespace intake {

namespace {

// Whitespace-only text is dropped (pugixml's default); comments and processing instructions
// are kept as the DOM keeps them, and so is the DOCTYPE.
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
