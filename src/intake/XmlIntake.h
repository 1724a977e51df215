#pragma once

#include "data/DataModule.h"
#include "intake/RecordSet.h"
#include "intake/Vocabulary.h"
#include "intake/XmlDocument.h"
#include "ui/Progress.h"

#include <QObject>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class QIODevice;

namespace intake {

// The question asked before a document is validated.
inline const QString kValidationQuestion =
    QStringLiteral("Deseja efetuar a validação do arquivo?\rEste processo pode ser demorado!!!!");

// What one load produced.
struct Load {
    // False when the document was refused (wrong kind, other fiscal year, no month, year or
    // record list of its own); the person has been told why and nothing of it is to be stored.
    bool accepted = false;
    // The text of the document's month element, as written: an integer.
    QString month;
    // CdsArq1 or CdsArqContabil, filled anew.
    RecordSet* records = nullptr;
};

// The data module's AUDESP intake: the loaded document, schema validation, and the walk that
// fills the two extracted record sets. One instance lives beside the data module for the
// whole run; the analysis windows set and read its shared values around each import, and
// nothing of one document is left for the next.
//
// Names are matched by namespace and local name (Vocabulary); values are stored exactly as the
// document writes them or the document is refused, with line, field and value, whether it was
// validated or not.
//
// The decision to carry entity and account over between current-account records is kept in
// the dynamic property "Tag" (1 for carry-over, 0 otherwise) by each load.
class XmlIntake : public QObject {
    Q_OBJECT
public:
    explicit XmlIntake(data::TDM& dm, QObject* parent = nullptr);

    // Reads the file once, validates what was read when the person agrees, and loads it into
    // XMLDoc. False when the file is missing or invalid (XMLDoc is then not loaded). Raises
    // failures::Error for a file that cannot be read and for a document that is refused while read
    // or is not well formed.
    bool Valida_xml(const QString& Caminho);
    // The same validation without loading the document for a walk: the file is read as the
    // validator goes, so memory does not grow with the document's size. A document that is not
    // well formed is invalid here, with its line and cause.
    bool validateWithoutLoading(const QString& path);
    // The XSD folder of AUDESP.INI, asked for when it is not an existing folder; empty without
    // AUDESP.INI.
    QString RETORNA_CAMINHO_AUDESP();

    // Walks XMLDoc in current-account (Num 1) or ledger (Num 2) mode and fills CdsArq1 or
    // CdsArqContabil anew; Arq only names the document. A refused document ends with
    // ESTADO_CARGA 99 after its warning; a value that cannot be stored as written raises
    // failures::Error. Each load starts from ESTADO_CARGA 0, REGISTRO_COMPLETO true and no month.
    Load carregar(const QString& Arq, LoadMode Num);
    void PERCORRE_XML(pugi::xml_node XmlNode, LoadMode Num);
    void CARREGA_CONTABIL(pugi::xml_node XmlNode);
    void CARREGA_CORRENTE(pugi::xml_node XmlNode);
    void PEGACORRENTE(pugi::xml_node XmlNode);
    void SALVA_REGISTRO(LoadMode Num);
    void LIMPA();

    XmlDocument XMLDoc;
    RecordSet CdsArq1{currentAccountLayout()};
    RecordSet CdsArqContabil{ledgerLayout()};

    // The state of the walk, kept for whoever looks after a load.
    QString MES_XML;
    int ESTADO_CARGA = 0; // 0 nothing accepted yet, 1 document element accepted, 99 refused
    bool REGISTRO_COMPLETO = true;

    // Records inside records: each record's values are collected from everything beneath it, so
    // a chain of them would be read over and over; deeper than this the document is refused.
    static constexpr int maxRecordNesting = 8;

private:
    // What the walk needs of an element's name, worked out once for each name of a document
    // and vocabulary: a hundred thousand records repeat a few dozen names.
    struct ElementName {
        QString asWritten;
        QString upper; // the local name
        QString stored;
        Vocabulary vocabulary = Vocabulary::Other;
        int balance = -1; // which of the record's values it carries; -1 for none
        bool year = false;
        bool month = false;
        bool recordParent = false; // in the load's mode
        bool entity = false;       // a part of a current-account key that is also its entity
    };
    const ElementName& nameOf(pugi::xml_node element, const QString* namespaceUri);
    // Keyed by the names in the document's own text: cleared whenever that text goes.
    std::array<std::unordered_map<std::string_view, ElementName>, 3> names_;

    // Walks a record's elements in document order with the namespaces in scope; visit gets
    // nullptr for character data beside elements.
    template <typename Visitor> void walkRecord(pugi::xml_node record, Visitor&& visit);

    // Closes the wait window, shows the warning and abandons the load.
    void refuse(const QString& text);
    // After the walk: a document without its own year, month or record list is refused.
    void requireHeaderAndList(LoadMode Num);
    // The text of the year or the month, which a document writes once; line notes where.
    QString headerText(pugi::xml_node element, const ElementName& name, qint64& line,
                       const QString& step);
    // A value as it will be stored, refused with its line when it cannot be stored exactly as
    // written.
    QString storableText(pugi::xml_node element);
    QString storableText(pugi::xml_node element, int width);
    QString nature(pugi::xml_node element);
    qint32 integerOf(pugi::xml_node element, const QString& text);
    data::Amount amountOf(pugi::xml_node element);
    // Refuses text that cannot be stored as written, naming the field and where it is.
    template <typename Where>
    void requireStorable(QStringView text, const QString& field, const Where& where);
    // Refuses text longer than the column it fills; the field is named only then.
    template <typename Where, typename Field>
    void requireWidth(const QString& text, int width, const Where& where, Field&& field);
    // Each of a record's values comes from one element: a second one is refused.
    void requireFirst(int balance, pugi::xml_node element);
    void enterRecord(pugi::xml_node record);
    void progress(const QString& text);
    bool documentExists(const QString& path);
    // Finds the schema of the document's kind, asks whether to validate, and shows the first
    // error with every error listed beside it.
    bool validate(QIODevice& document, const QString& path, const QString& xsdFolder);
    QString chooseSchemaFile(const QString& kind, const QString& xsdFolder);
    QString accountTitle(const QString& accountCode);
    void clearWorkingValues();
    void finishLoad();

    data::TDM& dm_;
    std::unique_ptr<ui::Progress> wait_;
    std::optional<data::AccountTitles> titles_; // one per load

    // The walk's place in the document.
    NamespaceScope scope_{XMLDoc};
    QString documentNamespace_;
    LoadMode mode_ = LoadMode::None;          // of the load
    std::vector<const ElementName*> path_;    // the elements the walk is inside
    std::vector<pugi::xml_node> openRecords_; // the records the walk is inside, outermost first
    pugi::xml_node record_;                   // the record being collected
    const ElementName* recordName_ = nullptr;
    qint64 yearLine_ = 0; // where the document's year and month were read; 0 before
    qint64 monthLine_ = 0;
    bool listFound_ = false;
    std::array<pugi::xml_node, 8> valueElements_{}; // of the record being collected

    // Working values of the record being collected.
    QString TAG_XML;
    qint64 recordSource_ = -1; // the line of the record element
    QString ENTIDADE, CONTA, CORRENTE, CAMPOS;
    QString NATINICIAL, NATFINAL;
    data::Amount SALDOINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL;
};

} // namespace intake
