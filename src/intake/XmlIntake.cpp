#include "intake/XmlIntake.h"

#include "intake/SchemaValidation.h"
#include "intake/StoredValues.h"
#include "intake/Vocabulary.h"
#include "settings/IniFile.h"
#include "settings/Paths.h"
#include "ui/Errors.h"

#include <QFileInfo>
#include <algorithm>

namespace intake {

namespace {

const QString attention = QStringLiteral("Atenção");

} // namespace

XmlIntake::XmlIntake(data::TDM& dm, QObject* parent) : QObject(parent), dm_(dm)
{
    setProperty("Tag", 0);
}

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
    ini.setValue(QStringLiteral("PATH"), QStringLiteral("XSDOFICIAL"), chosen);
    ini.save();
    return chosen;
}

QString XmlIntake::NAME(const QString& nomeDoArquivo)
{
    // The document element's own namespace, not the first "xmlns" written on a line.
    return readDocumentHeader(nomeDoArquivo).documentNamespace;
}

QString XmlIntake::chooseSchemaFile(const QString& reference, const QString& xsdFolder)
{
    const QString found = schemaFileFor(reference, xsdFolder, dm_);
    if (!found.isEmpty() && QFileInfo(found).isFile())
        return found;
    dm_.env.dialogs.inform(QStringLiteral("Localize o arquivo ") +
                               (found.isEmpty() ? reference : found),
                           attention, ui::Icon::Warning);
    return dm_.env.dialogs.openFile(QStringLiteral("*.XSD"), {});
}

bool XmlIntake::Valida_xml(const QString& Caminho)
{
    if (!documentExists(Caminho))
        return false;
    const QString xsdFolder = RETORNA_CAMINHO_AUDESP();
    {
        const auto wait = dm_.env.waits.openActivity(QStringLiteral("Carregando Arquivo..."));
        if (XMLDoc.fileName() != Caminho || !XMLDoc.isActive())
            XMLDoc.load(Caminho);
    }
    return validate(Caminho, xsdFolder);
}

bool XmlIntake::validateWithoutLoading(const QString& path)
{
    if (!documentExists(path))
        return false;
    return validate(path, RETORNA_CAMINHO_AUDESP());
}

bool XmlIntake::documentExists(const QString& path)
{
    if (QFileInfo(path).isFile())
        return true;
    dm_.env.dialogs.inform(QStringLiteral("Arquivo Xml não Encontrado!"), attention,
                           ui::Icon::Warning);
    return false;
}

bool XmlIntake::validate(const QString& path, const QString& xsdFolder)
{
    const QString documentNamespace = NAME(path);

    std::optional<SchemaValidator> validator;
    const QString reference = readDocumentHeader(path).schemaReference;
    if (!reference.isEmpty()) {
        const QString schema = chooseSchemaFile(reference, xsdFolder);
        if (!schema.isEmpty())
            validator.emplace(schema, documentNamespace);
    }

    ui::UserDialogs& dialogs = dm_.env.dialogs;
    if (!dialogs.askYesNo(kValidationQuestion, attention))
        return true;

    ValidationResult result;
    {
        const auto wait = dm_.env.waits.openActivity(QStringLiteral("Validando..."));
        result = validator ? validator->validate(path) : SchemaValidator().validate(path);
    }
    if (result.isEmpty())
        return true;
    const QString message = invalidDocumentMessage(result);
    dialogs.show({message, attention, ui::Icon::Warning, ui::Buttons::Ok, ui::Answer::Ok, true,
                  std::make_shared<const ui::DocumentErrors>(std::move(result))});
    return false;
}

void XmlIntake::progress(const QString& text)
{
    if (!wait_)
        return; // a walk started outside carregar has no wait window
    wait_->setText(text);
    wait_->processEvents();
}

void XmlIntake::refuse(const QString& text)
{
    wait_.reset();
    dm_.env.dialogs.inform(text, attention, ui::Icon::Warning);
    ESTADO_CARGA = 99;
}

QString XmlIntake::accountTitle(const QString& accountCode)
{
    if (!titles_)
        titles_.emplace(dm_.Conexao->connection());
    return titles_->title(accountCode);
}

const XmlIntake::ElementName& XmlIntake::nameOf(pugi::xml_node node)
{
    static const ElementName none;
    if (node.type() != pugi::node_element)
        return none;
    const std::string_view raw(node.name());
    auto found = names_.find(raw);
    if (found == names_.end()) {
        ElementName name;
        name.asWritten = nodeName(node);
        name.upper = name.asWritten.toUpper();
        name.balance = isBalanceName(name.upper);
        found = names_.emplace(raw, std::move(name)).first;
    }
    return found->second;
}

void XmlIntake::clearWorkingValues()
{
    LIMPA();
    ENTIDADE.clear();
    CONTA.clear();
    openRecords_.clear();
}

template <typename Where>
void XmlIntake::requireStorable(QStringView text, const QString& field, const Where& where)
{
    if (const std::optional<char32_t> c = firstUnstorableCharacter(text))
        throw ui::Error(unstorableCharacterMessage(XMLDoc.lineOf(where), field, *c));
}

QString XmlIntake::storableText(pugi::xml_node element)
{
    const QString text = XMLDoc.text(element);
    requireStorable(text, nodeName(element), TextOf{element});
    return text;
}

data::Amount XmlIntake::amountOf(pugi::xml_node element)
{
    const QString text = XMLDoc.text(element);
    data::AmountFault fault = data::AmountFault::None;
    const std::optional<data::Amount> amount = data::Amount::parse(text, &fault);
    if (!amount)
        throw ui::Error(
            invalidAmountMessage(XMLDoc.lineOf(TextOf{element}), nodeName(element), text, fault));
    return *amount;
}

void XmlIntake::enterRecord(pugi::xml_node record)
{
    if (openRecords_.size() >= std::size_t(maxRecordNesting))
        throw ui::Error(QStringLiteral("Arquivo XML recusado: registro dentro de registro em mais "
                                       "de %1 níveis na linha %2 (elemento %3).")
                            .arg(maxRecordNesting)
                            .arg(XMLDoc.lineOf(record))
                            .arg(nodeName(record)));
    openRecords_.push_back(record);
}

Load XmlIntake::carregar(const QString& /*Arq: the walk reads XMLDoc*/, int Num)
{
    if (!XMLDoc.isActive())
        throw ui::Error(QStringLiteral("Nenhum documento XML carregado!"));
    ESTADO_CARGA = 0;
    REGISTRO_COMPLETO = true;
    wait_ = dm_.env.waits.openPlain(QStringLiteral("Carregando XML..."));
    wait_->processEvents();

    RecordSet* target = nullptr;
    if (Num == CurrentAccountMode)
        target = &CdsArq1;
    else if (Num == LedgerMode)
        target = &CdsArqContabil;
    if (target)
        target->recreate();
    clearWorkingValues();
    setProperty("Tag", XMLDoc.fileName().contains(QLatin1String("CONTA-CONTABIL")) ? 1 : 0);

    try {
        PERCORRE_XML(XMLDoc.documentElement(), Num);
    } catch (...) {
        // The row being built when the walk failed is not kept.
        if (target)
            target->cancel();
        wait_.reset();
        titles_.reset();
        names_.clear();
        throw;
    }
    wait_.reset();
    titles_.reset();
    names_.clear();
    return {ESTADO_CARGA != 99, MES_XML, target};
}

void XmlIntake::PERCORRE_XML(pugi::xml_node XmlNode, int Num)
{
    const auto visit = [this, Num](pugi::xml_node node) {
        if (node.type() != pugi::node_element)
            return Visit::SkipChildren;
        const QString& name = nameOf(node).upper;

        if (ESTADO_CARGA != 1) {
            if (!isAcceptedRoot(name, Num)) {
                refuse(Num == CurrentAccountMode
                           ? QStringLiteral("Arquivo XML não é de Conta Corrente!!!")
                           : QStringLiteral("Arquivo XML não é de Conta Contábil!!!"));
                return Visit::Stop;
            }
            ESTADO_CARGA = 1;
        }

        if (isTextElement(node)) {
            if (name == QLatin1String("GEN:ANOEXERCICIO")) {
                progress(QStringLiteral("Verificando Ano Exercício..."));
                dm_.reopen(dm_.CDSCLIENTE);
                const QString year = dm_.CDSCLIENTE.field(QStringLiteral("MEXER")).toString();
                if (year != XMLDoc.text(node)) {
                    refuse(QStringLiteral("Arquivo XML não é referente ao Exercício de ") + year +
                           QStringLiteral("!!!"));
                    return Visit::Stop;
                }
                dm_.CDSCLIENTE.close();
            } else if (name == QLatin1String("GEN:MESEXERCICIO")) {
                progress(QStringLiteral("Verificando Mês..."));
                MES_XML = XMLDoc.text(node);
            }
            return Visit::Descend;
        }

        const QString& parent = nameOf(node.parent()).upper;
        if (Num == CurrentAccountMode && isRecordParent(parent, Num)) {
            enterRecord(node);
            recordSource_ = XMLDoc.offsetOf(node);
            CARREGA_CORRENTE(node);
            TAG_XML = nameOf(node).asWritten;
            requireStorable(TAG_XML, TAG_XML, node);
            SALVA_REGISTRO(Num);
        } else if (Num == LedgerMode && isRecordParent(parent, Num)) {
            enterRecord(node);
            if (REGISTRO_COMPLETO) {
                REGISTRO_COMPLETO = false;
                progress(QStringLiteral("Movimento Mensal..."));
                CdsArqContabil.append();
            }
            CARREGA_CONTABIL(node);
            if (REGISTRO_COMPLETO) {
                CdsArqContabil.setText(
                    QStringLiteral("NOME_CONPLA"),
                    accountTitle(CdsArqContabil.pendingText(QStringLiteral("CONTACONTABIL"))));
                CdsArqContabil.post();
            }
        }
        return Visit::Descend;
    };
    const auto leave = [this](pugi::xml_node node) {
        if (!openRecords_.empty() && openRecords_.back() == node)
            openRecords_.pop_back();
    };
    preorder(XmlNode, visit, leave);
}

void XmlIntake::CARREGA_CONTABIL(pugi::xml_node XmlNode)
{
    static const QStringList amounts{
        QStringLiteral("SALDOINICIAL"), QStringLiteral("MOVIMENTOCREDITO"),
        QStringLiteral("MOVIMENTODEBITO"), QStringLiteral("SALDOFINAL")};
    static const QStringList required{
        QStringLiteral("ENTIDADE"),         QStringLiteral("CONTACONTABIL"),
        QStringLiteral("NATINICIAL"),       QStringLiteral("SALDOINICIAL"),
        QStringLiteral("MOVIMENTOCREDITO"), QStringLiteral("MOVIMENTODEBITO"),
        QStringLiteral("SALDOFINAL"),       QStringLiteral("NATFINAL")};
    if (XmlNode.type() != pugi::node_element)
        return;
    preorder(XmlNode, [this](pugi::xml_node node) {
        if (node.type() != pugi::node_element)
            return Visit::SkipChildren;
        const QString& name = nameOf(node).upper;
        if (name == QLatin1String("ENTIDADECTB"))
            CdsArqContabil.setText(QStringLiteral("ENTIDADE"), XMLDoc.text(node).left(18));
        else if (name == QLatin1String("CONTACONTABIL"))
            CdsArqContabil.setText(name, storableText(node).left(18));
        else if (amounts.contains(name))
            CdsArqContabil.setAmount(name, amountOf(node));
        else if (name == QLatin1String("NATINICIAL") || name == QLatin1String("NATFINAL"))
            CdsArqContabil.setText(name, storableText(node));
        return Visit::Descend;
    });
    // The row may gather several records; it is found again by the one that wrote it last.
    CdsArqContabil.setSource(XMLDoc.offsetOf(XmlNode));
    // Judged once the whole record is written: the same as after each of its elements.
    REGISTRO_COMPLETO = std::all_of(required.begin(), required.end(), [this](const QString& f) {
        return !CdsArqContabil.pendingText(f).isEmpty();
    });
}

void XmlIntake::CARREGA_CORRENTE(pugi::xml_node XmlNode)
{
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

void XmlIntake::PEGACORRENTE(pugi::xml_node XmlNode)
{
    preorder(XmlNode, [this](pugi::xml_node node) {
        QString value;
        QString name;
        // Nodes that are not elements (text, comments) carry no balance name.
        const ElementName& element = nameOf(node);
        const QString& upper = element.upper;
        const bool balance = element.balance;
        const bool text = isTextElement(node);
        if (text && !balance) {
            name = element.asWritten;
            requireStorable(name, name, node);
            value = normalForm(upper, XMLDoc.text(node));
            requireStorable(value, name, TextOf{node});
        }
        if (!balance) {
            CORRENTE += u' ';
            CORRENTE += value;
            CAMPOS += u' ';
            CAMPOS += name;
            if (upper == QLatin1String("ENTIDADE") || upper == QLatin1String("ENTIDADECTB"))
                ENTIDADE = value;
        } else if (upper == QLatin1String("CONTACONTABIL")) {
            CONTA = text ? storableText(node) : QString();
        } else if (upper == QLatin1String("NATINICIAL")) {
            NATINICIAL = text ? storableText(node) : QString();
        } else if (upper == QLatin1String("NATFINAL")) {
            NATFINAL = text ? storableText(node) : QString();
        } else {
            const data::Amount amount = text ? amountOf(node) : data::Amount();
            if (upper == QLatin1String("SALDOINICIAL"))
                SALDOINICIAL = amount;
            else if (upper == QLatin1String("SALDOFINAL"))
                SALDOFINAL = amount;
            else if (upper == QLatin1String("MOVIMENTOCREDITO"))
                MOVIMENTOCREDITO = amount;
            else
                MOVIMENTODEBITO = amount;
        }
        CORRENTE += u' ';
        for (pugi::xml_attribute a : node.attributes()) {
            const QString attributeName = QString::fromUtf8(a.name());
            const QString attributeText = XMLDoc.attributeText(a);
            const QString field = nodeName(node) + QStringLiteral(", atributo ") + attributeName;
            requireStorable(attributeName, field, node);
            requireStorable(attributeText, field, a);
            CORRENTE += QStringLiteral(" [%1 = \"%2\"]").arg(attributeName, attributeText);
        }
        // The text that starts the element is the next node of the walk: as every node that is
        // not an element it adds its blanks, nothing else.
        if (startsWithText(node)) {
            CORRENTE += QStringLiteral("  ");
            CAMPOS += u' ';
        }
        return Visit::Descend;
    });
}

void XmlIntake::SALVA_REGISTRO(int Num)
{
    if (Num != CurrentAccountMode)
        return;
    CdsArq1.append();
    CdsArq1.setText(QStringLiteral("ENTIDADE"), ENTIDADE);
    CdsArq1.setText(QStringLiteral("CONTA"), CONTA);
    CdsArq1.setText(QStringLiteral("CORRENTE"), CORRENTE);
    CdsArq1.setText(QStringLiteral("CAMPOS"), CAMPOS);
    CdsArq1.setText(QStringLiteral("MES"), MES_XML);
    CdsArq1.setText(QStringLiteral("TAG"), QString(TAG_XML).remove(QStringLiteral("_14")));
    CdsArq1.setText(QStringLiteral("NATINICIAL"), NATINICIAL);
    CdsArq1.setAmount(QStringLiteral("SALDOINICIAL"), SALDOINICIAL);
    CdsArq1.setAmount(QStringLiteral("MOVIMENTOCREDITO"), MOVIMENTOCREDITO);
    CdsArq1.setAmount(QStringLiteral("MOVIMENTODEBITO"), MOVIMENTODEBITO);
    CdsArq1.setText(QStringLiteral("NATFINAL"), NATFINAL);
    CdsArq1.setAmount(QStringLiteral("SALDOFINAL"), SALDOFINAL);
    CdsArq1.setSource(recordSource_);
    CdsArq1.setText(QStringLiteral("NOME_CONPLA"),
                    accountTitle(CdsArq1.pendingText(QStringLiteral("CONTA"))));
    CdsArq1.post();
}

} // namespace intake
