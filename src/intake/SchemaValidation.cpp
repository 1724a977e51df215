#include "intake/SchemaValidation.h"

#include "data/DataModule.h"
#include "intake/DocumentText.h"
#include "settings/Paths.h"
#include "ui/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <optional>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/validators/common/Grammar.hpp>

namespace intake {

namespace {

using namespace xercesc;

// Kind words in the order they are tried: a reference holding "CONTASCORRENTES_14" also holds
// "CONTASCORRENTES".
struct SchemaKind {
    const char* word;
    const char* subfolder;
};
constexpr SchemaKind schemaKinds[] = {
    {"CADASTROSCONTABEIS", "\\cadcontabeis\\"},   {"CONTASCORRENTES_14", "\\dadoscontabeis\\"},
    {"CONTASCORRENTES_13", "\\dadoscontabeis\\"}, {"CONTASCORRENTES", "\\dadoscontabeis\\"},
    {"CONTASCONTABEIS_14", "\\dadoscontabeis\\"}, {"CONTASCONTABEIS_13", "\\dadoscontabeis\\"},
    {"CONTASCONTABEIS", "\\dadoscontabeis\\"},    {"LOA_INICIAL", "\\pecasplanejamento\\"},
    {"LDO_INICIAL", "\\pecasplanejamento\\"},     {"PPA_INICIAL", "\\pecasplanejamento\\"},
    {"PPA_ATUALIZACAO", "\\pecasplanejamento\\"}, {"LDO_ATUALIZACAO", "\\pecasplanejamento\\"},
    {"LOA_ATUALIZACAO", "\\pecasplanejamento\\"}};

// A message box cannot show a document written on one line; longer lines are cut around the
// fault.
constexpr qsizetype maxSourceText = 200;

// Xerces is initialised once for the process and released at its end.
void ensureXerces()
{
    struct Runtime {
        Runtime() { XMLPlatformUtils::Initialize(); }
        ~Runtime() { XMLPlatformUtils::Terminate(); }
    };
    static Runtime runtime;
}

QString fromXml(const XMLCh* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

struct Fault {
    qint64 line = 0;
    qint64 column = 0;
    QString reason;
};

// An external resource that is never read; it ends the pass that asked for it.
struct Refused {
    QString systemId;
    Fault at;
};

// Keeps the first fault; with validation errors made fatal the pass stops there.
class Handler : public DefaultHandler {
public:
    std::optional<Fault> fault;
    bool inDoctype = false;

    void reset()
    {
        fault.reset();
        inDoctype = false;
    }
    void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override { inDoctype = true; }
    void endDTD() override { inDoctype = false; }
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { record(e); }
    void fatalError(const SAXParseException& e) override { record(e); }

private:
    void record(const SAXParseException& e)
    {
        if (!fault)
            fault = Fault{qint64(e.getLineNumber()), qint64(e.getColumnNumber()),
                          fromXml(e.getMessage())};
    }
};

// A schema's imports and includes as local files; nothing with another scheme.
QString localSchemaPath(const QString& systemId, const QString& baseUri)
{
    const QUrl url(systemId);
    QString path;
    if (url.scheme().isEmpty())
        path = systemId;
    else if (url.isLocalFile())
        path = url.toLocalFile();
    else
        return {};
    if (QDir::isRelativePath(path)) {
        const QUrl base(baseUri);
        const QString basePath = base.isLocalFile() ? base.toLocalFile() : baseUri;
        path = QFileInfo(basePath).dir().filePath(path);
    }
    return QDir::cleanPath(path);
}

class Resolver : public XMLEntityResolver {
public:
    explicit Resolver(const Handler& handler) : handler_(handler) {}

    InputSource* resolveEntity(XMLResourceIdentifier* id) override
    {
        const QString systemId = fromXml(id->getSystemId());
        switch (id->getResourceIdentifierType()) {
        case XMLResourceIdentifier::SchemaGrammar:
        case XMLResourceIdentifier::SchemaImport:
        case XMLResourceIdentifier::SchemaInclude:
        case XMLResourceIdentifier::SchemaRedefine: {
            const QString path = localSchemaPath(systemId, fromXml(id->getBaseURI()));
            if (!path.isEmpty())
                return new LocalFileInputSource(path.toStdU16String().c_str());
            break;
        }
        case XMLResourceIdentifier::ExternalEntity:
            // Validation makes the parser ask for a DOCTYPE's external subset: it gets an empty
            // one. An entity used in the content is refused below.
            if (handler_.inDoctype)
                return new MemBufInputSource(reinterpret_cast<const XMLByte*>(""), 0,
                                             id->getSystemId());
            break;
        case XMLResourceIdentifier::UnKnown:
            break;
        }
        const Locator* at = id->getLocator();
        throw Refused{systemId,
                      {at ? qint64(at->getLineNumber()) : 0, at ? qint64(at->getColumnNumber()) : 0,
                       QStringLiteral("Referência externa recusada: %1").arg(systemId)}};
    }

private:
    const Handler& handler_;
};

QString sourceLine(const QString& path, qint64 line, qint64 column)
{
    QFile file(path);
    if (line < 1 || !file.open(QIODevice::ReadOnly))
        return {};
    const TextEncoding encoding = declaredEncoding(file.peek(256));
    QByteArray bytes;
    for (qint64 n = 1; n <= line; ++n) {
        if (file.atEnd())
            return {};
        bytes = file.readLine();
    }
    QString text = decodeText(bytes, encoding);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    if (text.size() > maxSourceText) {
        const qsizetype from =
            qBound<qsizetype>(0, column - 1 - maxSourceText / 2, text.size() - maxSourceText);
        text = text.mid(from, maxSourceText);
    }
    return text;
}

ValidationResult failure(const QString& documentPath, const Fault& fault)
{
    return {false, fault.line, fault.column, fault.reason,
            sourceLine(documentPath, fault.line, fault.column)};
}

QString absoluteFile(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QString schemaFileFor(const QString& reference, const QString& xsdFolder, const data::TDM& dm)
{
    if (QFileInfo(reference).isFile())
        return reference;
    const QString upper = reference.toUpper();
    for (const SchemaKind& kind : schemaKinds) {
        const QString word = QString::fromLatin1(kind.word);
        if (upper.contains(word))
            return settings::localPath(xsdFolder + QString::fromLatin1(kind.subfolder) +
                                       dm.schemaBaseName(word) + QStringLiteral(".XSD"));
    }
    return {};
}

// Members in the order the reader needs them: it is destroyed first.
struct SchemaValidator::Impl {
    SecurityManager security; // its default bounds entity expansion
    Handler handler;
    Resolver resolver{handler};
    std::unique_ptr<XMLGrammarPool> pool;
    std::unique_ptr<SAX2XMLReaderImpl> reader; // the implementation takes a resolver that
                                               // is told what kind of resource is wanted

    explicit Impl(bool validating)
    {
        ensureXerces();
        pool = std::make_unique<XMLGrammarPoolImpl>(XMLPlatformUtils::fgMemoryManager);
        reader = std::make_unique<SAX2XMLReaderImpl>(XMLPlatformUtils::fgMemoryManager, pool.get());
        reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
        reader->setFeature(XMLUni::fgSAX2CoreValidation, validating);
        reader->setFeature(XMLUni::fgXercesDynamic, false);
        reader->setFeature(XMLUni::fgXercesSchema, validating);
        // Only the schema loaded here counts; xsi:schemaLocation hints are never followed.
        reader->setFeature(XMLUni::fgXercesLoadSchema, false);
        reader->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
        reader->setFeature(XMLUni::fgXercesCacheGrammarFromParse, false);
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesSkipDTDValidation, true);
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setFeature(XMLUni::fgXercesValidationErrorAsFatal, true);
        reader->setFeature(XMLUni::fgXercesContinueAfterFatalError, false);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
        reader->setErrorHandler(&handler);
        reader->setLexicalHandler(&handler);
        reader->setXMLEntityResolver(&resolver);
    }
};

SchemaValidator::SchemaValidator() : d_(std::make_unique<Impl>(false)) {}

SchemaValidator::SchemaValidator(const QString& schemaPath, const QString& documentNamespace)
    : d_(std::make_unique<Impl>(true))
{
    const auto unusable = [&](const QString& reason) {
        return ui::Error(QStringLiteral("O arquivo de esquema %1 não pode ser usado!\r"
                                        "CAUSA DO ERRO:%2")
                             .arg(schemaPath, reason));
    };
    Grammar* grammar = nullptr;
    try {
        grammar = d_->reader->loadGrammar(
            LocalFileInputSource(absoluteFile(schemaPath).toStdU16String().c_str()),
            Grammar::SchemaGrammarType, true);
    } catch (const Refused& refused) {
        throw unusable(refused.at.reason);
    } catch (const XMLException& e) {
        throw unusable(fromXml(e.getMessage()));
    } catch (const OutOfMemoryException&) {
        throw unusable(QStringLiteral("memória insuficiente"));
    }
    if (d_->handler.fault)
        throw unusable(QStringLiteral("LINHA %1: %2")
                           .arg(d_->handler.fault->line)
                           .arg(d_->handler.fault->reason));
    if (!grammar)
        throw unusable(QStringLiteral("o arquivo não é um esquema XML"));
    const QString targetNamespace = fromXml(grammar->getTargetNamespace());
    if (targetNamespace != documentNamespace)
        throw ui::Error(QStringLiteral("O arquivo de esquema %1 é do namespace \"%2\", e não do "
                                       "namespace \"%3\" do documento!")
                            .arg(schemaPath, targetNamespace, documentNamespace));
}

SchemaValidator::~SchemaValidator() = default;

ValidationResult SchemaValidator::validate(const QString& documentPath)
{
    d_->handler.reset();
    try {
        d_->reader->parse(
            LocalFileInputSource(absoluteFile(documentPath).toStdU16String().c_str()));
    } catch (const Refused& refused) {
        return failure(documentPath, refused.at);
    } catch (const XMLException& e) {
        return failure(documentPath, Fault{0, 0, fromXml(e.getMessage())});
    } catch (const OutOfMemoryException&) {
        throw ui::Error(
            QStringLiteral("Memória insuficiente para validar o arquivo %1").arg(documentPath));
    }
    if (d_->handler.fault)
        return failure(documentPath, *d_->handler.fault);
    return {};
}

ValidationResult validateAgainstSchema(const QString& documentPath, const QString& schemaPath,
                                       const QString& documentNamespace)
{
    if (schemaPath.isEmpty())
        return SchemaValidator().validate(documentPath);
    return SchemaValidator(schemaPath, documentNamespace).validate(documentPath);
}

QString invalidDocumentMessage(const ValidationResult& result)
{
    // The parser's column is one past the '>' of the tag at which it found the fault; one less
    // points at that '>' in an editor's columns. The reason ends with a line break, as the
    // platform parser's does, so the source text starts a line of its own.
    return QStringLiteral("Arquivo inválido! \rLINHA:%1\rCARACTER NA POSIÇÃO:%2\r"
                          "CAUSA DO ERRO:%3\r%4")
        .arg(result.line)
        .arg(result.column - 1)
        .arg(result.reason, result.sourceText);
}

} // namespace intake
