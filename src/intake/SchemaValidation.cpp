#include "intake/SchemaValidation.h"

#include "data/DataModule.h"
#include "failures/Errors.h"
#include "intake/DocumentReading.h"
#include "intake/ParserCauses.h"
#include "settings/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>
#include <xercesc/validators/common/Grammar.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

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

// The parser's column is one past the character it last read, the one at fault.
qint64 columnAtFault(qint64 parserColumn)
{
    return qMax<qint64>(parserColumn - 1, parserColumn > 0 ? 1 : 0);
}

// An external resource that is never read; it ends the pass that asked for it.
struct Refused {
    QString systemId;
    qint64 line = 0;
    qint64 column = 0;
};

// Collects the errors of one pass and places each where the person can see its cause.
//
// The parser checks an element's value when it reaches the end tag and reports the position
// after it; such an error is moved to the start of the value. Whether an error came at an end
// tag is known only from the next event: the end of an element that holds no elements (the
// value's element), rather than a start, text or nothing.
class Collector : public DefaultHandler {
public:
    bool inDoctype = false;

    void reset()
    {
        found_ = {};
        pending_.clear();
        inDoctype = false;
        leafOpen_ = false;
    }

    void report(qint64 line, qint64 column, const XMLCh* domain, unsigned code, const XMLCh* text)
    {
        if (qint64(found_.errors.size() + pending_.size()) >=
            ui::DocumentErrors::kMaxListedErrors) {
            ++found_.skipped;
            return;
        }
        const QString parserText = fromXml(text);
        const std::optional<QString> cause = portugueseCause(domain, code, parserText);
        pending_.push_back(
            {{line, columnAtFault(column), cause.value_or(shownParserText(parserText)), {}},
             cause.has_value()});
    }
    void refuse(const Refused& refused)
    {
        add({refused.line,
             refused.column,
             QStringLiteral("Referência externa recusada: %1").arg(refused.systemId),
             {}});
    }
    // A document neither reader accepts is refused before it is parsed, or where it is read.
    void refuse(qint64 line, const QString& cause) { add({line, 1, cause, {}}); }
    void refuse(TextPosition at, const QString& cause) { add({at.line, at.column, cause, {}}); }
    // An error with no position of its own stands where the parser stopped.
    void reportHere(const QString& cause)
    {
        add({locator_ ? qint64(locator_->getLineNumber()) : 0,
             locator_ ? columnAtFault(qint64(locator_->getColumnNumber())) : 0,
             cause,
             {}});
    }
    bool hasErrors() const { return !found_.errors.isEmpty() || !pending_.empty(); }
    const ui::DocumentError& firstError()
    {
        settle();
        return found_.errors.first();
    }
    ui::DocumentErrors take()
    {
        settle();
        return std::move(found_);
    }

    Refused refusal(const XMLCh* systemId) const
    {
        return {fromXml(systemId), locator_ ? qint64(locator_->getLineNumber()) : 0,
                locator_ ? columnAtFault(qint64(locator_->getColumnNumber())) : 0};
    }

    void setDocumentLocator(const Locator* locator) override { locator_ = locator; }
    void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const Attributes&) override
    {
        settle();
        leafOpen_ = true;
        leafLine_ = qint64(locator_->getLineNumber());
        leafColumn_ = qint64(locator_->getColumnNumber());
    }
    void endElement(const XMLCh*, const XMLCh*, const XMLCh* qname) override
    {
        if (leafOpen_)
            settleAtValue(qname);
        else
            settle();
        leafOpen_ = false;
    }
    void characters(const XMLCh*, const XMLSize_t) override { settle(); }
    void ignorableWhitespace(const XMLCh*, const XMLSize_t) override { settle(); }
    void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override { inDoctype = true; }
    void endDTD() override { inDoctype = false; }

private:
    struct Pending {
        ui::DocumentError error;
        bool mapped;
    };

    void add(ui::DocumentError error)
    {
        settle();
        if (qint64(found_.errors.size()) < ui::DocumentErrors::kMaxListedErrors)
            found_.errors.append(std::move(error));
        else
            ++found_.skipped;
    }
    void settle()
    {
        for (Pending& p : pending_)
            found_.errors.append(std::move(p.error));
        pending_.clear();
    }
    void settleAtValue(const XMLCh* element)
    {
        for (Pending& p : pending_) {
            p.error.line = leafLine_;
            p.error.column = leafColumn_;
            // The parser names no element for a faulty value, and a line may hold several.
            if (p.mapped && !p.error.cause.isEmpty()) {
                p.error.cause[0] = p.error.cause[0].toLower();
                p.error.cause.prepend(QStringLiteral("Elemento %1: ").arg(fromXml(element)));
            }
        }
        settle();
    }

    const Locator* locator_ = nullptr;
    ui::DocumentErrors found_;
    std::vector<Pending> pending_; // reported since the last event
    bool leafOpen_ = false;        // no element started since the last start tag
    qint64 leafLine_ = 0;
    qint64 leafColumn_ = 0; // just past the last start tag: where its value starts
};

// The reader reports each error with the parser's code, which picks its Portuguese cause.
class Reader : public SAX2XMLReaderImpl {
public:
    Reader(XMLGrammarPool* pool, Collector& collector)
        : SAX2XMLReaderImpl(XMLPlatformUtils::fgMemoryManager, pool), collector_(collector)
    {
    }

    void error(const unsigned int code, const XMLCh* const domain,
               const XMLErrorReporter::ErrTypes type, const XMLCh* const text, const XMLCh* const,
               const XMLCh* const, const XMLFileLoc line, const XMLFileLoc column) override
    {
        if (type != XMLErrorReporter::ErrType_Warning)
            collector_.report(qint64(line), qint64(column), domain, code, text);
    }

private:
    Collector& collector_;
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
    explicit Resolver(const Collector& collector) : collector_(collector) {}

    InputSource* resolveEntity(XMLResourceIdentifier* id) override
    {
        switch (id->getResourceIdentifierType()) {
        case XMLResourceIdentifier::SchemaGrammar:
        case XMLResourceIdentifier::SchemaImport:
        case XMLResourceIdentifier::SchemaInclude:
        case XMLResourceIdentifier::SchemaRedefine: {
            const QString path =
                localSchemaPath(fromXml(id->getSystemId()), fromXml(id->getBaseURI()));
            if (!path.isEmpty())
                return new LocalFileInputSource(path.toStdU16String().c_str());
            break;
        }
        case XMLResourceIdentifier::ExternalEntity:
            // Validation makes the parser ask for a DOCTYPE's external subset: it gets an empty
            // one. An entity used in the content is refused below.
            if (collector_.inDoctype)
                return new MemBufInputSource(reinterpret_cast<const XMLByte*>(""), 0,
                                             id->getSystemId());
            break;
        case XMLResourceIdentifier::UnKnown:
            break;
        }
        throw collector_.refusal(id->getSystemId());
    }

private:
    const Collector& collector_;
};

// The reader settings shared by every pass: nothing is fetched, entity expansion is bounded.
void configure(SAX2XMLReaderImpl& reader, bool validating)
{
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader.setFeature(XMLUni::fgSAX2CoreValidation, validating);
    reader.setFeature(XMLUni::fgXercesDynamic, false);
    reader.setFeature(XMLUni::fgXercesSchema, validating);
    // Only the schema loaded here counts; xsi:schemaLocation hints are never followed.
    reader.setFeature(XMLUni::fgXercesLoadSchema, false);
    reader.setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
    reader.setFeature(XMLUni::fgXercesCacheGrammarFromParse, false);
    reader.setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader.setFeature(XMLUni::fgXercesSkipDTDValidation, true);
    reader.setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // Validation goes on after an error, to list them all; a document that is not well formed
    // cannot be read past its first fault.
    reader.setFeature(XMLUni::fgXercesValidationErrorAsFatal, false);
    reader.setFeature(XMLUni::fgXercesContinueAfterFatalError, false);
}

// The lines at fault, read in one pass over the document and decoded as the parser read them;
// lines end as in XML (CR LF, CR, LF). Memory is bounded by the number of errors, not by the
// length of a line: only the start, the end and a window around each fault are kept.
void attachSourceLines(QIODevice& document, const DocumentEncoding& encoding,
                       QList<ui::DocumentError>& errors)
{
    std::vector<qsizetype> order; // the errors that have a line, by line
    for (qsizetype i = 0; i < errors.size(); ++i)
        if (errors[i].line > 0)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return errors[a].line < errors[b].line; });
    if (order.empty() || !document.seek(0))
        return;
    // A refused encoding still shows its first line, read as bytes.
    DocumentEncoding readAs = encoding;
    if (!readAs.supported)
        readAs = {"ISO-8859-1", {}, 0, true};
    TextDecoder decoder(readAs);

    constexpr qsizetype half = maxSourceText / 2;
    struct Window {
        qsizetype error;
        qsizetype from;
        QString text;
    };
    size_t next = 0; // in order
    qint64 line = 1;
    qsizetype length = 0;
    bool wanted = false;
    QString head, tail;
    std::vector<Window> windows;

    const auto beginLine = [&] {
        head.clear();
        tail.clear();
        windows.clear();
        length = 0;
        for (size_t k = next; k < order.size() && errors[order[k]].line == line; ++k)
            windows.push_back(
                {order[k], qMax<qsizetype>(0, errors[order[k]].column - 1 - half), {}});
        wanted = !windows.empty();
    };
    const auto endLine = [&] {
        for (Window& w : windows) {
            ui::DocumentError& e = errors[w.error];
            if (length <= maxSourceText)
                e.sourceText = head;
            else if (qBound<qsizetype>(0, e.column - 1 - half, length - maxSourceText) == w.from)
                e.sourceText = w.text;
            else // near the end of the line: the window ends with it
                e.sourceText = tail.right(maxSourceText);
        }
        next += windows.size();
        ++line;
        beginLine();
    };
    const auto add = [&](QChar c) {
        if (wanted) {
            if (head.size() < maxSourceText)
                head += c;
            for (Window& w : windows)
                if (length >= w.from && w.text.size() < maxSourceText)
                    w.text += c;
            tail += c;
            if (tail.size() >= 2 * maxSourceText)
                tail.remove(0, maxSourceText);
        }
        ++length;
    };

    beginLine();
    bool afterCr = false;
    bool more = true;
    while (next < order.size() && more) {
        const QByteArray bytes = document.read(64 * 1024);
        more = !bytes.isEmpty();
        QByteArray utf8;
        QString cause;
        more = decoder.decode(bytes, !more, utf8, cause) && more;
        for (const QChar c : QString::fromUtf8(utf8)) {
            if (afterCr && c == u'\n') {
                afterCr = false;
                continue;
            }
            afterCr = c == u'\r';
            if (c == u'\r' || c == u'\n')
                endLine();
            else
                add(c);
        }
    }
    if (next < order.size())
        endLine(); // the last line has no line end
}

// The document's text as the loader reads it (DocumentReader), for the parser: every pass
// reads the open document from its start, so header and validation see the same bytes.
class DocumentStream : public BinInputStream {
public:
    DocumentStream(QIODevice& document, const DocumentEncoding& encoding)
        : document_(document), reader_(encoding)
    {
    }

    XMLFilePos curPos() const override { return position_; }
    const XMLCh* getContentType() const override { return nullptr; }

    // The text before a fault goes to the parser first, so that it reports what it finds
    // there; the fault ends the pass when the parser asks for more.
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        while (next_ == text_.size()) {
            if (done_) {
                if (reader_.fault())
                    throw *reader_.fault();
                return 0;
            }
            text_.clear();
            next_ = 0;
            const QByteArray bytes = document_.read(64 * 1024);
            const bool last = bytes.isEmpty() || document_.atEnd();
            done_ = !reader_.read(bytes, last, text_) || last;
        }
        const XMLSize_t n = qMin<XMLSize_t>(maxToRead, XMLSize_t(text_.size() - next_));
        std::memcpy(toFill, text_.constData() + next_, n);
        next_ += qsizetype(n);
        position_ += n;
        return n;
    }

private:
    QIODevice& document_;
    DocumentReader reader_;
    QByteArray text_;
    qsizetype next_ = 0;
    bool done_ = false;
    XMLFilePos position_ = 0;
};

class DocumentInput : public InputSource {
public:
    DocumentInput(QIODevice& document, const DocumentEncoding& encoding, const QString& name)
        : document_(document), encoding_(encoding)
    {
        setSystemId(name.toStdU16String().c_str());
        // The text is UTF-8 whatever the declaration says: the reader decoded it.
        setEncoding(u"UTF-8");
    }
    BinInputStream* makeStream() const override { return new DocumentStream(document_, encoding_); }

private:
    QIODevice& document_;
    DocumentEncoding encoding_;
};

// How both readers judge the start of the document, read from its start.
std::optional<DocumentStart> inspectStart(QIODevice& document)
{
    if (!document.seek(0))
        return std::nullopt;
    DocumentStart start = inspectDocumentStart(document);
    if (!document.seek(0))
        return std::nullopt;
    return start;
}

// Reads the prolog and the document element's start tag, and stops there.
class HeaderReader : public DefaultHandler {
public:
    DocumentHeader header;
    QString doctypeSystemId;
    bool done = false;

    void setDocumentLocator(const Locator* locator) override { locator_ = locator; }
    void startElement(const XMLCh* uri, const XMLCh* localName, const XMLCh*,
                      const Attributes& attributes) override
    {
        done = true;
        header.documentNamespace = fromXml(uri);
        header.rootName = fromXml(localName);
        if (locator_) {
            header.rootLine = qint64(locator_->getLineNumber());
            header.rootColumn = columnAtFault(qint64(locator_->getColumnNumber()));
        }
        header.schemaReference = doctypeSystemId;
        if (!header.schemaReference.isEmpty())
            return;
        const QString location = fromXml(
            attributes.getValue(SchemaSymbols::fgURI_XSI, SchemaSymbols::fgXSI_SCHEMALOCATION));
        if (!location.isEmpty()) {
            const qsizetype blank = location.indexOf(u' ');
            if (blank < 0) {
                header.schemaReference = location;
                return;
            }
            qsizetype from = blank;
            while (from < location.size() && location[from] == u' ')
                ++from;
            header.schemaReference = location.mid(from);
            return;
        }
        header.schemaReference = fromXml(attributes.getValue(
            SchemaSymbols::fgURI_XSI, SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCATION));
    }
    void fatalError(const SAXParseException&) override { done = false; }

private:
    const Locator* locator_ = nullptr;
};

// The reader tells a DOCTYPE's system identifier only to itself when the DOCTYPE has no
// internal subset and its external one is not loaded.
class HeaderParser : public SAX2XMLReaderImpl {
public:
    explicit HeaderParser(HeaderReader& handler)
        : SAX2XMLReaderImpl(XMLPlatformUtils::fgMemoryManager), handler_(handler)
    {
    }
    void doctypeDecl(const DTDElementDecl& element, const XMLCh* const publicId,
                     const XMLCh* const systemId, const bool hasIntSubset,
                     const bool hasExtSubset) override
    {
        handler_.doctypeSystemId = fromXml(systemId);
        SAX2XMLReaderImpl::doctypeDecl(element, publicId, systemId, hasIntSubset, hasExtSubset);
    }

private:
    HeaderReader& handler_;
};

} // namespace

DocumentHeader readDocumentHeader(QIODevice& document)
{
    ensureXerces();
    HeaderReader handler;
    Collector collector; // tells the resolver when the DOCTYPE asks for its external subset
    Resolver resolver(collector);
    SecurityManager security;
    HeaderParser reader(handler);
    configure(reader, false);
    reader.setProperty(XMLUni::fgXercesSecurityManager, &security);
    reader.setContentHandler(&handler);
    reader.setLexicalHandler(&collector); // without one the reader skips the DOCTYPE
    reader.setErrorHandler(&handler);
    reader.setXMLEntityResolver(&resolver);
    const std::optional<DocumentStart> start = inspectStart(document);
    if (!start || !refusalOf(*start).isEmpty())
        return {};
    XMLPScanToken token;
    try {
        const DocumentInput source(document, start->encoding, {});
        bool more = reader.parseFirst(source, token);
        while (more && !handler.done)
            more = reader.parseNext(token);
        reader.parseReset(token);
    } catch (const Refused&) {
        return {};
    } catch (const ReadingFault&) {
        return {};
    } catch (const XMLException&) {
        return {};
    } catch (const SAXException&) {
        return {};
    }
    return handler.done ? handler.header : DocumentHeader{};
}

QString documentKind(const DocumentHeader& header)
{
    // The document elements of the kinds that are turned into records name their kind.
    static const std::pair<const char*, const char*> roots[] = {
        {"DETALHEMOVIMENTOMENSAL", "CONTASCORRENTES"},
        {"DETALHEMOVIMENTOMENSAL_13", "CONTASCORRENTES_13"},
        {"DETALHEMOVIMENTOMENSAL_14", "CONTASCORRENTES_14"},
        {"BALANCETECONTABILGERAL", "CONTASCONTABEIS"},
        {"BALANCETECONTABILGERAL_13", "CONTASCONTABEIS_13"},
        {"BALANCETECONTABILGERAL_14", "CONTASCONTABEIS_14"},
    };
    const QString root = header.rootName.toUpper();
    for (const auto& [name, kind] : roots)
        if (root == QLatin1String(name))
            return QString::fromLatin1(kind);
    const QString reference = header.schemaReference.toUpper();
    for (const SchemaKind& kind : schemaKinds)
        if (reference.contains(QLatin1String(kind.word)))
            return QString::fromLatin1(kind.word);
    return {};
}

QString schemaFileFor(const QString& kind, const QString& xsdFolder, const data::TDM& dm)
{
    for (const SchemaKind& k : schemaKinds)
        if (kind == QLatin1String(k.word))
            return settings::localPath(xsdFolder + QString::fromLatin1(k.subfolder) +
                                       dm.schemaBaseName(kind) + QStringLiteral(".XSD"));
    return {};
}

// Members in the order the reader needs them: it is destroyed first.
struct SchemaValidator::Impl {
    SecurityManager security; // its default bounds entity expansion
    Collector collector;
    Resolver resolver{collector};
    std::unique_ptr<XMLGrammarPool> pool;
    std::unique_ptr<Reader> reader;

    explicit Impl(bool validating)
    {
        ensureXerces();
        pool = std::make_unique<XMLGrammarPoolImpl>(XMLPlatformUtils::fgMemoryManager);
        reader = std::make_unique<Reader>(pool.get(), collector);
        configure(*reader, validating);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
        reader->setContentHandler(&collector);
        reader->setLexicalHandler(&collector);
        // Without an error handler the reader tells nobody; ours takes the errors first.
        reader->setErrorHandler(&collector);
        reader->setXMLEntityResolver(&resolver);
    }
};

SchemaValidator::SchemaValidator() : d_(std::make_unique<Impl>(false)) {}

SchemaValidator::SchemaValidator(const QString& schemaPath) : d_(std::make_unique<Impl>(true))
{
    const auto unusable = [&](const QString& reason) {
        return failures::Error(QStringLiteral("O arquivo de esquema %1 não pode ser usado!\r"
                                              "CAUSA DO ERRO:%2")
                                   .arg(schemaPath, reason));
    };
    Grammar* grammar = nullptr;
    try {
        grammar = d_->reader->loadGrammar(
            LocalFileInputSource(QFileInfo(schemaPath).absoluteFilePath().toStdU16String().c_str()),
            Grammar::SchemaGrammarType, true);
    } catch (const Refused& refused) {
        throw unusable(QStringLiteral("Referência externa recusada: %1").arg(refused.systemId));
    } catch (const XMLException& e) {
        throw unusable(fromXml(e.getMessage()));
    } catch (const OutOfMemoryException&) {
        throw unusable(QStringLiteral("memória insuficiente"));
    }
    if (d_->collector.hasErrors()) {
        const ui::DocumentError& first = d_->collector.firstError();
        throw unusable(QStringLiteral("LINHA %1: %2").arg(first.line).arg(first.cause));
    }
    if (!grammar)
        throw unusable(QStringLiteral("o arquivo não é um esquema XML"));
}

SchemaValidator::~SchemaValidator() = default;

ValidationResult SchemaValidator::validate(QIODevice& document, const QString& name)
{
    Collector& collector = d_->collector;
    collector.reset();
    const std::optional<DocumentStart> start = inspectStart(document);
    if (!start) {
        collector.refuse(0, QStringLiteral("o arquivo não pôde ser lido"));
    } else if (const QString refusal = refusalOf(*start); !refusal.isEmpty()) {
        collector.refuse(start->declarationLine > 0 ? start->declarationLine : 1, refusal);
    } else {
        try {
            d_->reader->parse(DocumentInput(document, start->encoding, name));
        } catch (const Refused& refused) {
            collector.refuse(refused);
        } catch (const ReadingFault& fault) {
            collector.refuse(fault.at, fault.cause);
        } catch (const XMLException& e) {
            collector.reportHere(fromXml(e.getMessage()));
        } catch (const OutOfMemoryException&) {
            throw failures::Error(
                QStringLiteral("Memória insuficiente para validar o arquivo %1").arg(name));
        }
    }
    ValidationResult result = collector.take();
    result.path = name;
    if (start)
        attachSourceLines(document, start->encoding, result.errors);
    if (start && !start->refusedDeclaration.isEmpty()) {
        ui::DocumentError& refused = result.errors.first();
        refused.column = qMax<qsizetype>(
            1, refused.sourceText.indexOf(QStringLiteral("<!") + start->refusedDeclaration) + 1);
    }
    return result;
}

ValidationResult validateAgainstSchema(const QString& documentPath, const QString& schemaPath)
{
    const std::unique_ptr<QFile> document = openDocumentFile(documentPath);
    if (schemaPath.isEmpty())
        return SchemaValidator().validate(*document, documentPath);
    return SchemaValidator(schemaPath).validate(*document, documentPath);
}

QString invalidDocumentMessage(const ValidationResult& result)
{
    // The reason ends with a line break, so the source text starts a line of its own.
    const ui::DocumentError& first = result.errors.first();
    return QStringLiteral("Arquivo inválido! \rLINHA:%1\rCARACTER NA POSIÇÃO:%2\r"
                          "CAUSA DO ERRO:%3\r%4")
        .arg(first.line)
        .arg(first.column)
        .arg(first.cause, first.sourceText);
}

} // namespace intake
