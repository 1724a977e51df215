#pragma once

#include "data/DataModule.h"
#include "intake/RecordSet.h"
#include "intake/XmlDocument.h"
#include "ui/Progress.h"

#include <QObject>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace intake {

// The question asked before a document is validated.
inline const QString kValidationQuestion =
    QStringLiteral("Deseja efetuar a validação do arquivo?\rEste processo pode ser demorado!!!!");

// What one load produced.
struct Load {
    // False when the document was refused (wrong kind, other fiscal year); the person has been
    // told why and nothing of it is to be stored.
    bool accepted = false;
    // The month text of the document's last GEN:MESEXERCICIO, as written; the month of the
    // previous load when the document has none.
    QString month;
    // CdsArq1 or CdsArqContabil, filled anew.
    RecordSet* records = nullptr;
};

// The data module's AUDESP intake: the loaded document, schema validation, and the walk that
// fills the two extracted record sets. One instance lives beside the data module for the
// whole run; the analysis windows set and read its shared values around each import.
//
// The decision to carry entity and account over between current-account records is kept in
// the dynamic property "Tag" (1 for carry-over, 0 otherwise) by each load.
class XmlIntake : public QObject {
    Q_OBJECT
public:
    explicit XmlIntake(data::TDM& dm, QObject* parent = nullptr);

    // Loads the document into XMLDoc (unless that path is loaded already) and validates it when
    // the person agrees. False when the file is missing or invalid. Raises ui::Error for a
    // document that is not well formed or a schema that does not fit it.
    bool Valida_xml(const QString& Caminho);
    // The same validation without loading the document for a walk: memory does not grow with
    // the document's size. A document that is not well formed is invalid here, with its line
    // and cause.
    bool validateWithoutLoading(const QString& path);
    // The XSD folder of AUDESP.INI, asked for when it is not an existing folder; empty without
    // AUDESP.INI.
    QString RETORNA_CAMINHO_AUDESP();
    // The namespace of the document element, read from the start of the document.
    QString NAME(const QString& nomeDoArquivo);

    // Walks XMLDoc in current-account (Num 1) or ledger (Num 2) mode and fills CdsArq1 or
    // CdsArqContabil anew; Arq only names the document. A refused document ends with
    // ESTADO_CARGA 99 after its warning. Each load starts from ESTADO_CARGA 0 and
    // REGISTRO_COMPLETO true.
    Load carregar(const QString& Arq, int Num);
    void PERCORRE_XML(pugi::xml_node XmlNode, int Num);
    void CARREGA_CONTABIL(pugi::xml_node XmlNode);
    void CARREGA_CORRENTE(pugi::xml_node XmlNode);
    void PEGACORRENTE(pugi::xml_node XmlNode);
    void SALVA_REGISTRO(int Num);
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
    // What the walk needs of an element's name, worked out once for each name of a document:
    // a hundred thousand records repeat a few dozen names.
    struct ElementName {
        QString asWritten;
        QString upper;
        bool balance = false;
    };
    const ElementName& nameOf(pugi::xml_node node);
    // Keyed by the names in the document's own text: cleared whenever that text goes.
    std::unordered_map<std::string_view, ElementName> names_;

    // Closes the wait window, shows the warning and abandons the load.
    void refuse(const QString& text);
    // A value as it will be stored: the element's text, or its amount, refused with its line
    // when it cannot be stored exactly as written.
    QString storableText(pugi::xml_node element);
    data::Amount amountOf(pugi::xml_node element);
    // Refuses text that cannot be stored as written, naming the field and where it is.
    template <typename Where>
    void requireStorable(QStringView text, const QString& field, const Where& where);
    void enterRecord(pugi::xml_node record);
    void progress(const QString& text);
    bool documentExists(const QString& path);
    // Finds the schema, asks whether to validate, and shows the first error with every error
    // listed beside it.
    bool validate(const QString& path, const QString& xsdFolder);
    QString chooseSchemaFile(const QString& reference, const QString& xsdFolder);
    QString accountTitle(const QString& accountCode);
    void clearWorkingValues();

    data::TDM& dm_;
    std::unique_ptr<ui::Progress> wait_;
    std::optional<data::AccountTitles> titles_; // one per load

    std::vector<pugi::xml_node> openRecords_; // the records the walk is inside, outermost first

    // Working values of the record being collected.
    QString TAG_XML;
    qint64 recordSource_ = -1;
    QString ENTIDADE, CONTA, CORRENTE, CAMPOS;
    QString NATINICIAL, NATFINAL;
    data::Amount SALDOINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL;
};

} // namespace intake
