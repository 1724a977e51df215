/*
 * Validates and loads an XML accounting document, then turns its records into rows of one of two
 * record sets. Valida_xml reads the file once, checks it against the installation's XSD for the
 * document's kind (if the user agrees to validation), and loads those same bytes into XMLDoc.
 * carregar needs that load: it walks XMLDoc with preorder through PERCORRE_XML, which accepts the
 * root and checks the year and month header elements. Each child of a record-list element becomes
 * a row of CdsArq1 (current account) or CdsArqContabil (ledger). The walk shares the namespace
 * scope, the path of element names, the open records and the cached names; a refusal shows a
 * dialog and sets ESTADO_CARGA to 99, while a fault raises failures::Error.
 */
#include "intake/XmlIntake.h"

#include "data/AnalysisSchema.h"
#include "failures/Errors.h"
#include "intake/SchemaValidation.h"
#include "intake/StoredValues.h"
#include "settings/IniFile.h"
#include "settings/Paths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace intake {

namespace {

const QString attention = QStringLiteral("Atenção");

// The values a record carries, in the order the schema writes them: the field each fills and
// the element's name as the schema spells it. The entity is a value of ledger records only;
// in a current-account record it is part of the key.
struct RecordValue {
    // The local name in upper case, matched against ElementName::upper in nameOf.
    const char* upper;
    // The record-set field name passed to fieldIndex.
    const char* field;
    // The spelling used when a record lacks this value.
    const char* written;
};
// A value's index in this table is its number: Value names the same positions, and
// ElementName::balance, ledgerFields and valueElements_ are indexed by it.
constexpr RecordValue kValues[] = {
    {"CONTACONTABIL", "CONTACONTABIL", "ContaContabil"},
    {"ENTIDADECTB", "ENTIDADE", "EntidadeCTB"},
    {"SALDOINICIAL", "SALDOINICIAL", "SaldoInicial"},
    {"NATINICIAL", "NATINICIAL", "NatInicial"},
    {"MOVIMENTODEBITO", "MOVIMENTODEBITO", "MovimentoDebito"},
    {"MOVIMENTOCREDITO", "MOVIMENTOCREDITO", "MovimentoCredito"},
    {"SALDOFINAL", "SALDOFINAL", "SaldoFinal"},
    {"NATFINAL", "NATFINAL", "NatFinal"},
};
// Must keep the table's order; for example NatInicial is at index 3, which is InitialNature.
enum Value { Account, Entity, Initial, InitialNature, Debit, Credit, Final, FinalNature };

// The ledger record set's field of each value, looked up once.
const std::array<int, std::size(kValues)>& ledgerFields()
{
    // A function-local static, so it is built once, on the first call; the RecordSet exists only
    // to map each field name to its index.
    static const auto fields = [] {
        const RecordSet set(ledgerLayout());
        std::array<int, std::size(kValues)> found{};
        for (std::size_t v = 0; v < std::size(kValues); ++v)
            found[v] = set.fieldIndex(QLatin1String(kValues[v].field));
        return found;
    }();
    return fields;
}

// These four are parsed as amounts; Account, Entity and the two natures are stored as texts.
bool isAmount(int value)
{
    return value == Initial || value == Debit || value == Credit || value == Final;
}

// The widths of the analysis tables' columns that the record sets' texts fill: what does not
// fit is refused, never cut.
int columnWidth(const char* table, const char* column)
{
    // Callers keep the result in static locals, so each width is read from the table definition
    // once per process.
    return data::tableDef(QLatin1String(table)).column(QLatin1String(column)).length;
}

} // namespace

XmlIntake::XmlIntake(data::TDM& dm, QObject* parent) : QObject(parent), dm_(dm)
{
    // Tag 0 by default; carregar sets it to 1 for a file whose name contains CONTA-CONTABIL, and
    // LIMPA then keeps ENTIDADE and CONTA from record to record.
    setProperty("Tag", 0);
}

// Without an AUDESP.INI in the program folder the result is empty and the user is not asked. If
// the ini names an existing folder under PATH/XSDOFICIAL, that name is returned as stored.
// Otherwise the user is warned and asked to choose a folder, and a non-empty choice is written
// back.
QString XmlIntake::RETORNA_CAMINHO_AUDESP()
{
    const QString folder = settings::programFolder();
    const QString iniPath = settings::findFileIgnoringCase(folder, QStringLiteral("AUDESP.INI"));
    if (!QFileInfo(iniPath).isFile())
        return {};
    settings::IniFile ini(iniPath);
    const QString xsdFolder = ini.value(QStringLiteral("PATH"), QStringLiteral("XSDOFICIAL"));
    if (!xsdFolder.isEmpty() && QFileInfo(settings::localPath(xsdFolder)).isDir())
        return xsdFolder;
    dm_.env.dialogs.inform(QStringLiteral("Indique a pasta onde estão informados os arquivos XSD!"),
                           attention, ui::Icon::Warning);
    const QString chosen = dm_.env.dialogs.selectFolder();
    if (chosen.isEmpty())
        return {};
    // Saved so later calls find the folder without asking again.
    ini.setValue(QStringLiteral("PATH"), QStringLiteral("XSDOFICIAL"), chosen);
    ini.save();
    return chosen;
}

QString XmlIntake::chooseSchemaFile(const QString& kind, const QString& xsdFolder)
{
    // If the built path is not a file, the user is asked to pick an .XSD instead; an empty answer
    // leaves validate with no schema.
    const QString built = schemaFileFor(kind, xsdFolder, dm_);
    if (QFileInfo(built).isFile())
        return built;
    dm_.env.dialogs.inform(QStringLiteral("Localize o arquivo ") + built, attention,
                           ui::Icon::Warning);
    return dm_.env.dialogs.openFile(QStringLiteral("*.XSD"), {});
}

// Returns false when the file is missing or fails validation, and in that case it does not call
// load. Otherwise the tree is built from exactly the bytes that were validated; load itself can
// raise failures::Error.
bool XmlIntake::Valida_xml(const QString& Caminho)
{
    if (!documentExists(Caminho))
        return false;
    const QString xsdFolder = RETORNA_CAMINHO_AUDESP();
    // The one reading of the file: what is validated is what is loaded.
    QByteArray bytes;
    {
        // This wait window closes at the end of the block, before validate asks whether to
        // validate.
        const auto wait = dm_.env.waits.openActivity(QStringLiteral("Carregando Arquivo..."));
        bytes = readDocumentFile(Caminho);
    }
    {
        // The buffer points at bytes and is closed when the block ends, before bytes is moved into
        // the document; otherwise it would be left over an empty array.
        QBuffer document(&bytes);
        document.open(QIODevice::ReadOnly);
        if (!validate(document, Caminho, xsdFolder))
            return false;
    }
    const auto wait = dm_.env.waits.openActivity(QStringLiteral("Carregando Arquivo..."));
    // Moved, not copied: XmlDocument parses its text in place and keeps it as long as the tree.
    XMLDoc.load(std::move(bytes), Caminho);
    return true;
}

// Same checks as Valida_xml, read straight from the file; XMLDoc is left as it was.
bool XmlIntake::validateWithoutLoading(const QString& path)
{
    if (!documentExists(path))
        return false;
    const QString xsdFolder = RETORNA_CAMINHO_AUDESP();
    // Opened once: every pass reads the same file, even if another takes its name meanwhile.
    const std::unique_ptr<QFile> document = openDocumentFile(path);
    return validate(*document, path, xsdFolder);
}

bool XmlIntake::documentExists(const QString& path)
{
    // A missing file is reported to the user here, so callers only return false.
    if (documentFileExists(path))
        return true;
    dm_.env.dialogs.inform(QStringLiteral("Arquivo Xml não Encontrado!"), attention,
                           ui::Icon::Warning);
    return false;
}

// The header is read and the schema chosen before the question, so the user may first be asked for
// an XSD file. Declining validation returns true. A schemaless SchemaValidator checks only the
// form. If that finds nothing, the document is still refused with an error at the root's position
// that explains why it could not be validated.
bool XmlIntake::validate(QIODevice& document, const QString& path, const QString& xsdFolder)
{
    // The installation's schema of the document's kind, never one the document names.
    const DocumentHeader header = readDocumentHeader(document);
    const QString kind = documentKind(header);
    QString schema;
    if (!kind.isEmpty())
        schema = chooseSchemaFile(kind, xsdFolder);
    std::optional<SchemaValidator> validator;
    if (!schema.isEmpty())
        validator.emplace(schema);

    ui::UserDialogs& dialogs = dm_.env.dialogs;
    // Answering no skips validation and counts as valid.
    if (!dialogs.askYesNo(kValidationQuestion, attention))
        return true;

    ValidationResult result;
    {
        const auto wait = dm_.env.waits.openActivity(QStringLiteral("Validando..."));
        result = validator ? validator->validate(document, path)
                           : SchemaValidator().validate(document, path);
    }
    // Without a schema nothing but the form was checked: that is no validation.
    if (!validator && result.isEmpty()) {
        // An unknown kind names the root element and schema reference; a known kind with no XSD
        // names the kind.
        const QString cause =
            kind.isEmpty()
                ? QStringLiteral("não foi possível saber o tipo do arquivo do AUDESP: nem o "
                                 "elemento raiz %1 nem a referência ao esquema \"%2\" indicam um "
                                 "tipo conhecido, e sem o esquema do tipo o arquivo não é "
                                 "validado")
                      .arg(header.rootName, header.schemaReference)
                : QStringLiteral("nenhum esquema XSD do tipo %1 foi indicado, e sem ele o "
                                 "arquivo não é validado")
                      .arg(kind);
        result.errors.append({header.rootLine, header.rootColumn, cause, {}});
    }
    if (result.isEmpty())
        return true;
    const QString message = invalidDocumentMessage(result);
    // The dialog carries the whole result, so each error keeps its line and column.
    dialogs.show({message, attention, ui::Icon::Warning, ui::Buttons::Ok, ui::Answer::Ok, true,
                  std::make_shared<const ui::DocumentErrors>(std::move(result))});
    return false;
}

void XmlIntake::progress(const QString& text)
{
    // Also ends the call after finishLoad or refuse has dropped the window.
    if (!wait_)
        return; // a walk started outside carregar has no wait window
    wait_->setText(text);
    // Lets the window repaint during a long walk.
    wait_->processEvents();
}

// Closes the wait window before the dialog so the dialog is not hidden behind it. Setting
// ESTADO_CARGA to 99 makes carregar report the load as not done. Nothing is thrown, so the caller
// must stop the walk itself.
void XmlIntake::refuse(const QString& text)
{
    wait_.reset();
    dm_.env.dialogs.inform(text, attention, ui::Icon::Warning);
    ESTADO_CARGA = 99;
}

QString XmlIntake::accountTitle(const QString& accountCode)
{
    // Opened on the first record that needs a title and reset by finishLoad, so each load opens
    // the lookup at most once.
    if (!titles_)
        titles_.emplace(dm_.Conexao->connection());
    return titles_->title(accountCode);
}

// Names are classified by namespace into Document, Generic or Other and cached per vocabulary
// under the raw qualified name. The string_view key points into the tree, which stays loaded while
// the caches live. path_ and recordName_ keep pointers to the returned entries until finishLoad
// clears the caches.
const XmlIntake::ElementName& XmlIntake::nameOf(pugi::xml_node element, const QString* namespaceUri)
{
    Vocabulary vocabulary = Vocabulary::Other;
    // An element with no namespace belongs to the document only when the document element has none
    // either. With the root in namespace N, an unprefixed element with no default declaration
    // counts as Other.
    if (namespaceUri ? *namespaceUri == documentNamespace_ : documentNamespace_.isEmpty())
        vocabulary = Vocabulary::Document;
    else if (namespaceUri && *namespaceUri == kGenericNamespace)
        vocabulary = Vocabulary::Generic;
    auto& names = names_[std::size_t(vocabulary)];
    const std::string_view raw(element.name());
    auto found = names.find(raw);
    if (found == names.end()) {
        ElementName name;
        name.asWritten = nodeName(element);
        const std::string_view local = localName(element.name());
        name.upper = QString::fromUtf8(local.data(), qsizetype(local.size())).toUpper();
        name.stored = storedName(vocabulary, name.asWritten);
        name.vocabulary = vocabulary;
        // Only the document's vocabulary has values; for example SaldoInicial becomes SALDOINICIAL
        // and gets balance 2, which is Initial.
        if (vocabulary == Vocabulary::Document)
            for (int v = 0; v < int(std::size(kValues)); ++v)
                if (name.upper == QLatin1String(kValues[v].upper))
                    name.balance = v;
        name.year = isYearName(vocabulary, name.upper);
        name.month = isMonthName(vocabulary, name.upper);
        name.recordParent = isRecordParent(vocabulary, name.upper, mode_);
        // ENTIDADECTB is both an entity and the Entity value; current-account records use it as
        // part of the key.
        name.entity =
            vocabulary == Vocabulary::Document &&
            (name.upper == QLatin1String("ENTIDADE") || name.upper == QLatin1String("ENTIDADECTB"));
        found = names.emplace(raw, std::move(name)).first;
    }
    return found->second;
}

template <typename Visitor> void XmlIntake::walkRecord(pugi::xml_node record, Visitor&& visit)
{
    // The record itself is in scope already: the walk that found it entered it.
    preorder(
        record,
        [&](pugi::xml_node node) {
            // Text and CDATA reach the visitor with no name; other kinds of node are skipped.
            if (node.type() != pugi::node_element)
                return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata
                           ? visit(node, nullptr)
                           : Visit::SkipChildren;
            // The record's name was set by PERCORRE_XML before this walk began.
            const ElementName& name =
                node == record ? *recordName_ : nameOf(node, scope_.enter(node));
            return visit(node, &name);
        },
        [&](pugi::xml_node node) {
            // The record is left by PERCORRE_XML's own leave, which also pops path_ and
            // openRecords_.
            if (node != record)
                scope_.leave(node);
        });
}

void XmlIntake::clearWorkingValues()
{
    // LIMPA keeps ENTIDADE and CONTA when Tag is 1, so they are cleared explicitly here; a new
    // load never starts with values from the last one.
    LIMPA();
    ENTIDADE.clear();
    CONTA.clear();
    openRecords_.clear();
    path_.clear();
    scope_.clear();
    documentNamespace_.clear();
    yearLine_ = 0;
    monthLine_ = 0;
    listFound_ = false;
}

template <typename Where>
void XmlIntake::requireStorable(QStringView text, const QString& field, const Where& where)
{
    // The line reported depends on where: an element's start tag, a text element's text, or an
    // attribute's value.
    if (const std::optional<char32_t> c = firstUnstorableCharacter(text))
        throw failures::Error(unstorableCharacterMessage(XMLDoc.lineOf(where), field, *c));
}

template <typename Where, typename Field>
void XmlIntake::requireWidth(const QString& text, int width, const Where& where, Field&& field)
{
    // Compares UTF-16 length with the column width: with width 20, a 21-character text is refused,
    // never cut. The field name is built only on failure.
    if (text.size() > width)
        throw failures::Error(tooLongMessage(XMLDoc.lineOf(where), field(), text, width));
}

QString XmlIntake::storableText(pugi::xml_node element)
{
    const QString text = XMLDoc.text(element);
    requireStorable(text, nodeName(element), TextOf{element});
    return text;
}

QString XmlIntake::storableText(pugi::xml_node element, int width)
{
    const QString text = storableText(element);
    requireWidth(text, width, TextOf{element}, [&] { return nodeName(element); });
    return text;
}

QString XmlIntake::nature(pugi::xml_node element)
{
    const QString text = storableText(element);
    // Exactly one character: an empty text is refused, and so is "DC".
    if (text.size() != 1)
        throw failures::Error(
            invalidNatureMessage(XMLDoc.lineOf(TextOf{element}), nodeName(element), text));
    return text;
}

qint32 XmlIntake::integerOf(pugi::xml_node element, const QString& text)
{
    // Some callers use this only as a check and keep the text as written.
    const std::optional<qint32> value = storableInteger(text);
    if (!value)
        throw failures::Error(
            invalidIntegerMessage(XMLDoc.lineOf(TextOf{element}), nodeName(element), text));
    return *value;
}

data::Amount XmlIntake::amountOf(pugi::xml_node element)
{
    const QString text = XMLDoc.text(element);
    data::AmountFault fault = data::AmountFault::None;
    // fault tells the message why the text is not an amount.
    const std::optional<data::Amount> amount = data::Amount::parse(text, &fault);
    if (!amount)
        throw failures::Error(
            invalidAmountMessage(XMLDoc.lineOf(TextOf{element}), nodeName(element), text, fault));
    return *amount;
}

void XmlIntake::requireFirst(int balance, pugi::xml_node element)
{
    // Holds the first element of each value in the current record; enterRecord resets it. A second
    // occurrence is refused, naming both lines, and its text is quoted only for a text element,
    // because text() raises for an element that holds elements.
    pugi::xml_node& first = valueElements_[std::size_t(balance)];
    if (first)
        throw failures::Error(repeatedElementMessage(
            XMLDoc.lineOf(element), nodeName(element),
            isTextElement(element) ? XMLDoc.text(element) : QString(), XMLDoc.lineOf(first)));
    first = element;
}

void XmlIntake::enterRecord(pugi::xml_node record)
{
    // openRecords_ holds records open inside records; reaching maxRecordNesting is refused before
    // anything is stored.
    if (openRecords_.size() >= std::size_t(maxRecordNesting))
        throw failures::Error(
            QStringLiteral("Arquivo XML recusado: registro dentro de registro em mais "
                           "de %1 níveis na linha %2 (elemento %3).")
                .arg(maxRecordNesting)
                .arg(XMLDoc.lineOf(record))
                .arg(nodeName(record)));
    openRecords_.push_back(record);
    record_ = record;
    // Duplicate values are counted per record.
    valueElements_.fill({});
}

// Needs a document loaded by Valida_xml. ESTADO_CARGA stays 0 until the root is accepted, 1 after
// that, and 99 after a refusal; only 99 makes the result not ok. Modes other than the two record
// kinds have no target, but the header is still checked. On an exception the unfinished row is
// cancelled, state is cleaned up and the exception is rethrown.
Load XmlIntake::carregar(const QString& /*Arq: the walk reads XMLDoc*/, LoadMode Num)
{
    if (!XMLDoc.isActive())
        throw failures::Error(QStringLiteral("Nenhum documento XML carregado!"));
    ESTADO_CARGA = 0;
    REGISTRO_COMPLETO = true;
    // Nothing of an earlier document counts for this one.
    MES_XML.clear();
    wait_ = dm_.env.waits.openPlain(QStringLiteral("Carregando XML..."));
    wait_->processEvents();

    RecordSet* target = nullptr;
    if (Num == LoadMode::CurrentAccount)
        target = &CdsArq1;
    else if (Num == LoadMode::Ledger)
        target = &CdsArqContabil;
    if (target)
        target->recreate();
    clearWorkingValues();
    mode_ = Num;
    // Must come after clearWorkingValues and before the walk, because LIMPA reads it for each
    // record.
    setProperty("Tag", XMLDoc.fileName().contains(QLatin1String("CONTA-CONTABIL")) ? 1 : 0);

    try {
        PERCORRE_XML(XMLDoc.documentElement(), Num);
        // Checked only for an accepted root; a refused root has already shown its message.
        if (ESTADO_CARGA == 1)
            requireHeaderAndList(Num);
    } catch (...) {
        // The row being built when the walk failed is not kept.
        if (target)
            target->cancel();
        finishLoad();
        throw;
    }
    finishLoad();
    return {ESTADO_CARGA != 99, MES_XML, target};
}

void XmlIntake::finishLoad()
{
    wait_.reset();
    titles_.reset();
    for (auto& names : names_)
        names.clear();
    path_.clear();
    scope_.clear();
}

// Reports only the first missing item, in this order: year, month, list. refuse sets 99, and
// carregar then returns not ok; nothing is thrown.
void XmlIntake::requireHeaderAndList(LoadMode Num)
{
    const QString generic = namespaceText(kGenericNamespace);
    if (!yearLine_) {
        refuse(QStringLiteral("Arquivo XML sem o Ano do Exercício (elemento AnoExercicio %1)!!!")
                   .arg(generic));
    } else if (!monthLine_) {
        refuse(QStringLiteral("Arquivo XML sem o Mês do Exercício (elemento MesExercicio %1)!!!")
                   .arg(generic));
    } else if (!listFound_) {
        refuse(QStringLiteral("Arquivo XML sem a lista de registros (elemento %1 %2)!!!")
                   .arg(Num == LoadMode::CurrentAccount
                            ? QStringLiteral("ContasCorrentes, ContasCorrentes_14, "
                                             "ListaCadastros, PPAInicial, LDOInicial ou LOAInicial")
                            : QStringLiteral("MovimentoMensal"),
                        namespaceText(documentNamespace_)));
    }
}

QString XmlIntake::headerText(pugi::xml_node element, const ElementName& name, qint64& line,
                              const QString& step)
{
    const qint64 at = XMLDoc.lineOf(element);
    const QString text = XMLDoc.text(element);
    if (line)
        throw failures::Error(repeatedElementMessage(at, name.asWritten, text, line));
    line = at;
    progress(step);
    return text;
}

// Each element enters namespace scope first. Elements that pass the root check push their name on
// path_ before any later return, and leave pops both, so they stay balanced; after a Stop nothing
// is left. The first element visited must be an accepted root. Year and month elements are
// checked, any other text element is skipped, and an element whose parent is a record list is a
// record.
void XmlIntake::PERCORRE_XML(pugi::xml_node XmlNode, LoadMode Num)
{
    const auto visit = [this, Num](pugi::xml_node node) {
        if (node.type() != pugi::node_element)
            return Visit::SkipChildren;
        const QString* namespaceUri = scope_.enter(node);

        if (ESTADO_CARGA != 1) {
            const std::string_view local = localName(node.name());
            if (!isAcceptedRoot(QString::fromUtf8(local.data(), qsizetype(local.size())).toUpper(),
                                Num)) {
                refuse(Num == LoadMode::CurrentAccount
                           ? QStringLiteral("Arquivo XML não é de Conta Corrente!!!")
                           : QStringLiteral("Arquivo XML não é de Conta Contábil!!!"));
                return Visit::Stop;
            }
            // The document's own vocabulary is the namespace of its document element.
            documentNamespace_ = namespaceUri ? *namespaceUri : QString();
            ESTADO_CARGA = 1;
        }
        const ElementName& name = nameOf(node, namespaceUri);
        // The nearest enclosing element's name, taken before this one is pushed.
        const ElementName* parent = path_.empty() ? nullptr : path_.back();
        path_.push_back(&name);

        if (name.year) {
            const QString text =
                headerText(node, name, yearLine_, QStringLiteral("Verificando Ano Exercício..."));
            dm_.reopen(dm_.CDSCLIENTE);
            const QString year = dm_.CDSCLIENTE.field(QStringLiteral("MEXER")).toString();
            // Compared as texts with no trimming: with MEXER 2023 and an AnoExercicio of 2024 the
            // load is refused and the walk stops.
            if (year != text) {
                refuse(QStringLiteral("Arquivo XML não é referente ao Exercício de ") + year +
                       QStringLiteral("!!!"));
                return Visit::Stop;
            }
            dm_.CDSCLIENTE.close();
            return Visit::SkipChildren;
        }
        if (name.month) {
            const QString text =
                headerText(node, name, monthLine_, QStringLiteral("Verificando Mês..."));
            // Only refuses a non-integer; MES_XML keeps the text as written, so "05" stays "05".
            integerOf(node, text);
            MES_XML = text;
            return Visit::SkipChildren;
        }
        if (isTextElement(node))
            return Visit::SkipChildren;
        // Set for any list element, even one that holds no records.
        if (name.recordParent)
            listFound_ = true;

        // Only children of a list are records; everything else is entered to look for deeper
        // lists.
        if (!parent || !parent->recordParent)
            return Visit::Descend;
        enterRecord(node);
        recordName_ = &name;
        if (Num == LoadMode::CurrentAccount) {
            // The line of the record, stored with its row by SALVA_REGISTRO.
            recordSource_ = XMLDoc.lineOf(node);
            CARREGA_CORRENTE(node);
            // Set after CARREGA_CORRENTE because LIMPA inside it clears TAG_XML.
            TAG_XML = name.stored;
            requireStorable(TAG_XML, TAG_XML, node);
            SALVA_REGISTRO(Num);
        } else if (Num == LoadMode::Ledger) {
            // true means the last row was posted, so a new one is appended. CARREGA_CONTABIL sets
            // it back to true or throws, and carregar cancels the row after a throw.
            if (REGISTRO_COMPLETO) {
                REGISTRO_COMPLETO = false;
                progress(QStringLiteral("Movimento Mensal..."));
                CdsArqContabil.append();
            }
            CARREGA_CONTABIL(node);
            if (REGISTRO_COMPLETO) {
                // Looked up once per process.
                static const int title =
                    RecordSet(ledgerLayout()).fieldIndex(QStringLiteral("NOME_CONPLA"));
                // The title is looked up from the account text before posting.
                CdsArqContabil.setText(
                    title, accountTitle(CdsArqContabil.pendingText(ledgerFields()[Account])));
                CdsArqContabil.post();
            }
        }
        // The record's children are visited again by this walk, so a list nested inside a record
        // yields records of its own, counted by enterRecord.
        return Visit::Descend;
    };
    const auto leave = [this](pugi::xml_node node) {
        if (node.type() != pugi::node_element)
            return;
        scope_.leave(node);
        path_.pop_back();
        if (!openRecords_.empty() && openRecords_.back() == node)
            openRecords_.pop_back();
    };
    preorder(XmlNode, visit, leave);
}

void XmlIntake::CARREGA_CONTABIL(pugi::xml_node XmlNode)
{
    // The column the account code is compared with; read once.
    static const int accountWidth = columnWidth("COMPARACONTABIL", "CONTACONTABIL");
    if (XmlNode.type() != pugi::node_element)
        return;
    const std::array<int, std::size(kValues)>& fields = ledgerFields();
    walkRecord(XmlNode, [this, &fields](pugi::xml_node node, const ElementName* name) {
        // Only the eight document values are taken; other elements are entered to find them.
        if (!name || name->balance < 0)
            return Visit::Descend;
        const int value = name->balance;
        requireFirst(value, node);
        const int field = fields[std::size_t(value)];
        if (!isTextElement(node)) {
            // An empty element sets nothing, so the completeness check below refuses it.
            XMLDoc.text(node); // an element that holds elements is refused; an empty one is
            return Visit::SkipChildren; // missing
        }
        // Through integerOf and back to text, so "007" is stored as "7".
        if (value == Entity)
            CdsArqContabil.setText(field, QString::number(integerOf(node, XMLDoc.text(node))));
        else if (value == Account)
            CdsArqContabil.setText(field, storableText(node, accountWidth));
        else if (isAmount(value))
            CdsArqContabil.setAmount(field, amountOf(node));
        else
            CdsArqContabil.setText(field, nature(node));
        return Visit::SkipChildren;
    });
    // The row keeps the record's line.
    CdsArqContabil.setSource(XMLDoc.lineOf(XmlNode));
    // Every record holds all eight values: one that does not is refused, never merged into the
    // next.
    for (std::size_t v = 0; v < std::size(kValues); ++v) {
        if (CdsArqContabil.pendingText(fields[v]).isEmpty())
            throw failures::Error(incompleteRecordMessage(XMLDoc.lineOf(XmlNode), nodeName(XmlNode),
                                                          QLatin1String(kValues[v].written)));
    }
    REGISTRO_COMPLETO = true;
}

void XmlIntake::CARREGA_CORRENTE(pugi::xml_node XmlNode)
{
    // Starts from empty values for every record.
    LIMPA();
    PEGACORRENTE(XmlNode);
}

void XmlIntake::LIMPA()
{
    TAG_XML.clear();
    CORRENTE.clear();
    CAMPOS.clear();
    NATINICIAL.clear();
    NATFINAL.clear();
    SALDOINICIAL = {};
    MOVIMENTOCREDITO = {};
    MOVIMENTODEBITO = {};
    SALDOFINAL = {};
    if (property("Tag").toInt() != 1) {
        ENTIDADE.clear();
        CONTA.clear();
    }
}

// Builds CORRENTE, the record's key: its values other than the balances, with attribute texts. It
// builds CAMPOS, the matching stored names, and fills CONTA, the natures and the amounts. A text
// element adds " value", then " ", then "  " to CORRENTE, and " name", then " ", to CAMPOS.
void XmlIntake::PEGACORRENTE(pugi::xml_node XmlNode)
{
    static const int accountWidth = columnWidth("QUINTARELO", "CONTA");
    walkRecord(XmlNode, [this](pugi::xml_node node, const ElementName* element) {
        // Character data beside elements is a node of its own: it adds its blanks.
        if (!element) {
            CORRENTE += QStringLiteral("  ");
            CAMPOS += u' ';
            return Visit::SkipChildren;
        }
        QString value;
        QString name;
        // The entity is not a balance here: it is part of the key.
        const bool balance = element->balance >= 0 && element->balance != Entity;
        const bool text = isTextElement(node);
        if (text && !balance) {
            name = element->stored;
            requireStorable(name, name, node);
            const QString written = XMLDoc.text(node);
            // The message for a refused text is the invalid-integer one.
            const std::optional<QString> normal =
                normalForm(element->vocabulary, element->upper, written);
            if (!normal)
                throw failures::Error(invalidIntegerMessage(XMLDoc.lineOf(TextOf{node}),
                                                            element->asWritten, written));
            value = *normal;
            requireStorable(value, name, TextOf{node});
        }
        if (!balance) {
            CORRENTE += u' ';
            CORRENTE += value;
            CAMPOS += u' ';
            CAMPOS += name;
            if (element->entity) {
                // A text entity must be an integer; an entity that is not a text element gives an
                // empty ENTIDADE.
                if (text)
                    integerOf(node, value);
                ENTIDADE = value;
            }
        } else {
            // An element that is not a text element leaves its value empty or zero.
            requireFirst(element->balance, node);
            switch (element->balance) {
            case Account:
                CONTA = text ? storableText(node, accountWidth) : QString();
                break;
            case InitialNature:
                NATINICIAL = text ? nature(node) : QString();
                break;
            case FinalNature:
                NATFINAL = text ? nature(node) : QString();
                break;
            default: {
                const data::Amount amount = text ? amountOf(node) : data::Amount();
                if (element->balance == Initial)
                    SALDOINICIAL = amount;
                else if (element->balance == Final)
                    SALDOFINAL = amount;
                else if (element->balance == Credit)
                    MOVIMENTOCREDITO = amount;
                else
                    MOVIMENTODEBITO = amount;
            }
            }
        }
        CORRENTE += u' ';
        // Attributes go into CORRENTE only, never CAMPOS; code="1" adds ` [code = "1"]`.
        for (pugi::xml_attribute a : node.attributes()) {
            // Namespace declarations name the vocabulary; they are not values of the record.
            if (isNamespaceDeclaration(a))
                continue;
            const QString attributeName = QString::fromUtf8(a.name());
            const QString attributeText = XMLDoc.attributeText(a);
            const QString field = nodeName(node) + QStringLiteral(", atributo ") + attributeName;
            requireStorable(attributeName, field, node);
            requireStorable(attributeText, field, a);
            CORRENTE += QStringLiteral(" [%1 = \"%2\"]").arg(attributeName, attributeText);
        }
        // The element's character data, however the document splits it, is one text: the next
        // node of the walk, which as every node that is not an element adds its blanks.
        if (text || startsWithText(node)) {
            CORRENTE += QStringLiteral("  ");
            CAMPOS += u' ';
        }
        return text ? Visit::SkipChildren : Visit::Descend;
    });
}

// Width checks come before append, so a refused record leaves no row; only current-account loads
// store anything here.
void XmlIntake::SALVA_REGISTRO(LoadMode Num)
{
    static const int tagWidth = columnWidth("QUINTARELO", "TAG");
    static const int keyWidth = columnWidth("QUINTARELO", "CORRENTE");
    static const int fieldsWidth = columnWidth("QUINTARELO", "CAMPOS");
    if (Num != LoadMode::CurrentAccount)
        return;
    // "_14" is removed from the stored tag, so a name like X_14 is stored as X.
    const QString tag = QString(TAG_XML).remove(QStringLiteral("_14"));
    requireWidth(tag, tagWidth, record_, [&] { return TAG_XML; });
    requireWidth(CORRENTE, keyWidth, record_,
                 [&] { return QStringLiteral("CORRENTE (registro %1)").arg(TAG_XML); });
    requireWidth(CAMPOS, fieldsWidth, record_,
                 [&] { return QStringLiteral("CAMPOS (registro %1)").arg(TAG_XML); });
    // The fields, looked up once: a hundred thousand records write each of them.
    static const struct {
        int entity, account, key, fields, month, tag, initialNature, initial, credit, debit,
            finalNature, final, title;
    } f = [] {
        const RecordSet set(currentAccountLayout());
        const auto at = [&set](const char* name) { return set.fieldIndex(QLatin1String(name)); };
        return decltype(f){at("ENTIDADE"),        at("CONTA"),        at("CORRENTE"),
                           at("CAMPOS"),          at("MES"),          at("TAG"),
                           at("NATINICIAL"),      at("SALDOINICIAL"), at("MOVIMENTOCREDITO"),
                           at("MOVIMENTODEBITO"), at("NATFINAL"),     at("SALDOFINAL"),
                           at("NOME_CONPLA")};
    }();
    CdsArq1.append();
    CdsArq1.setText(f.entity, ENTIDADE);
    CdsArq1.setText(f.account, CONTA);
    CdsArq1.setText(f.key, CORRENTE);
    CdsArq1.setText(f.fields, CAMPOS);
    CdsArq1.setText(f.month, MES_XML);
    CdsArq1.setText(f.tag, tag);
    CdsArq1.setText(f.initialNature, NATINICIAL);
    CdsArq1.setAmount(f.initial, SALDOINICIAL);
    CdsArq1.setAmount(f.credit, MOVIMENTOCREDITO);
    CdsArq1.setAmount(f.debit, MOVIMENTODEBITO);
    CdsArq1.setText(f.finalNature, NATFINAL);
    CdsArq1.setAmount(f.final, SALDOFINAL);
    CdsArq1.setSource(recordSource_);
    // Looked up from CONTA as it is after this record's walk.
    CdsArq1.setText(f.title, accountTitle(CONTA));
    CdsArq1.post();
}

} // namespace intake
