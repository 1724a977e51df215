// libFuzzer target over the document intake: each input is loaded as a document and walked in
// both modes, on a demo installation (its accounting database answers the year check and the
// account titles). Beyond not crashing, every row the walk stores must hold what the document
// says: each amount, account code and nature equals the text of an element of that name as
// an independent parser (Xerces, with nothing fetched and entity expansion bounded) reads the
// same bytes, and no stored text holds a character the database would turn into '?'. A
// document may instead be refused; a refusal is never checked against the other parser.

#include "SilentSeams.h"
#include "data/DataModule.h"
#include "data/Win1252.h"
#include "demo/Installation.h"
#include "intake/Vocabulary.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"
#include "ui/Errors.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace {

using namespace xercesc;

struct Quiet : bench::Silent {
    ui::Answer show(const Message& m) override { return m.defaultButton; }
};

struct Program {
    QTemporaryDir dir;
    Quiet seams;
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<intake::XmlIntake> intake;
    QString document;
};

Program* program = nullptr;

[[noreturn]] void fault(const QString& what, const QByteArray& input)
{
    std::fprintf(stderr, "intake_fuzz: %s\ninput: %s\n", qPrintable(what),
                 input.left(2000).toPercentEncoding(" <>/=\"'!?:;.,-_\n").constData());
    std::abort();
}

QString toQString(const XMLCh* text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text));
}

// The texts of the elements whose only children are text, by upper-case qualified name, as
// Xerces reads the document; nothing when it does not read it.
std::optional<QHash<QString, QSet<QString>>> textsAsXercesReads(const QByteArray& bytes)
{
    XercesDOMParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    SecurityManager security;
    security.setEntityExpansionLimit(1000);
    parser.setSecurityManager(&security);
    HandlerBase errors; // raises on fatal errors
    parser.setErrorHandler(&errors);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.constData()),
                             XMLSize_t(bytes.size()), "fuzz");
    try {
        parser.parse(source);
    } catch (...) {
        return std::nullopt; // not read: nothing to compare with
    }
    DOMDocument* doc = parser.getDocument();
    if (!doc || !doc->getDocumentElement())
        return std::nullopt;
    QHash<QString, QSet<QString>> texts;
    DOMTreeWalker* walker = doc->createTreeWalker(doc->getDocumentElement(),
                                                  DOMNodeFilter::SHOW_ELEMENT, nullptr, true);
    for (DOMNode* n = walker->getRoot(); n; n = walker->nextNode()) {
        QString text;
        bool onlyText = n->getFirstChild() != nullptr;
        for (DOMNode* c = n->getFirstChild(); c && onlyText; c = c->getNextSibling()) {
            onlyText = c->getNodeType() == DOMNode::TEXT_NODE;
            text += toQString(c->getNodeValue());
        }
        if (onlyText)
            texts[toQString(n->getNodeName()).toUpper()].insert(text);
    }
    walker->release();
    return texts;
}

// A decimal text in its shortest form, without XML blanks: "-0012.500 " is "-12.5", "0.00" is
// "0"; empty when it is not a plain decimal.
QString shortestDecimal(QString text)
{
    text = text.trimmed();
    QString sign;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        if (text.startsWith(u'-'))
            sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'.')
            return {};
    if (text.count(u'.') > 1 || text.isEmpty() || text == QLatin1String("."))
        return {};
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    while (text.startsWith(u'0'))
        text.remove(0, 1);
    if (text.isEmpty() || text.startsWith(u'.'))
        text.prepend(u'0');
    return text == QLatin1String("0") ? text : sign + text;
}

void check(intake::RecordSet& rows, const QHash<QString, QSet<QString>>* texts, bool ledger,
           const QByteArray& input)
{
    const qsizetype count = rows.recordCount();
    const QStringList textFields =
        ledger ? QStringList{"CONTACONTABIL", "NATINICIAL", "NATFINAL", "NOME_CONPLA"}
               : QStringList{"TAG",        "CAMPOS",   "CONTA",      "CORRENTE",
                             "NATINICIAL", "NATFINAL", "NOME_CONPLA"};
    for (qsizetype row = 0; row < count; ++row) {
        for (const QString& field : textFields) {
            const QString value = rows.text(row, field);
            if (data::fromWin1252(data::toWin1252(value)) != value)
                fault(QStringLiteral("%1 of row %2 does not survive Windows-1252: %3")
                          .arg(field)
                          .arg(row)
                          .arg(value),
                      input);
        }
        if (!texts)
            continue;
        const auto written = [&](const QString& element, const QString& stored, int cut) {
            for (const QString& text : texts->value(element))
                if (text.left(cut) == stored)
                    return true;
            return false;
        };
        const QString account = rows.text(row, ledger ? "CONTACONTABIL" : "CONTA");
        if (!account.isEmpty() &&
            !written(QStringLiteral("CONTACONTABIL"), account, ledger ? 18 : 20))
            fault(QStringLiteral("account code of row %1 is not in the document: %2")
                      .arg(row)
                      .arg(account),
                  input);
        for (const char* nature : {"NATINICIAL", "NATFINAL"}) {
            const QString stored = rows.text(row, QLatin1String(nature));
            if (!stored.isEmpty() && !written(QLatin1String(nature), stored, 1))
                fault(QStringLiteral("%1 of row %2 is not in the document: %3")
                          .arg(QLatin1String(nature))
                          .arg(row)
                          .arg(stored),
                      input);
        }
        for (const char* field :
             {"SALDOINICIAL", "MOVIMENTOCREDITO", "MOVIMENTODEBITO", "SALDOFINAL"}) {
            const data::Amount amount = rows.amount(row, QLatin1String(field));
            if (amount.isEmpty())
                continue;
            const QString stored = shortestDecimal(amount.toPlainText());
            bool found = false;
            for (const QString& text : texts->value(QLatin1String(field)))
                found = found || shortestDecimal(text) == stored;
            if (!found)
                fault(QStringLiteral("%1 of row %2 is not in the document: %3")
                          .arg(QLatin1String(field))
                          .arg(row)
                          .arg(amount.toPlainText()),
                      input);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    XMLPlatformUtils::Initialize();
    program = new Program;
    const tools::Installation installation = tools::createInstallation(program->dir.path());
    settings::setProgramFolder(installation.programFolder);
    program->dm = std::make_unique<data::TDM>(
        ui::Environment{program->seams, program->seams, program->seams});
    program->dm->DataModuleCreate();
    program->dm->Conexao->open();
    program->intake = std::make_unique<intake::XmlIntake>(*program->dm);
    program->document = program->dir.filePath(QStringLiteral("fuzz.xml"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile file(program->document);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        std::abort();
    file.close();
    const auto texts = textsAsXercesReads(input);

    intake::XmlIntake& intake = *program->intake;
    for (const int mode : {intake::CurrentAccountMode, intake::LedgerMode}) {
        intake::Load load;
        try {
            intake.XMLDoc.load(program->document);
            load = intake.carregar(program->document, mode);
        } catch (const ui::Error&) {
            continue; // refused, with its message
        }
        if (load.accepted)
            check(*load.records, texts ? &*texts : nullptr, mode == intake::LedgerMode, input);
    }
    return 0;
}
