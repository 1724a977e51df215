#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Small current-account documents written record by record, so a test shows the very values
// it imports. Without a schema reference: the import asks only whether to validate.
namespace documents {

struct Record {
    QString account = QStringLiteral("111110201");
    QString source = QStringLiteral("01"); // FonteRecursos: with the element, the record's key
    QString initial = QStringLiteral("100.00");
    QString debit = QStringLiteral("0.00");
    QString credit = QStringLiteral("0.00");
    QString final = QStringLiteral("100.00");
    QString initialNature = QStringLiteral("D");
    QString finalNature = QStringLiteral("D");
    QString element = QStringLiteral("CCFonteRecursos");
};

inline QByteArray currentAccounts(const QString& month, const QList<Record>& records)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<DetalheMovimentoMensal "
                     "xmlns=\"http://www.tce.sp.gov.br/audesp/xml/contacorrente\" "
                     "xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\">\n"
                     "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio>"
                     "<gen:MesExercicio>" +
                     month.toUtf8() + "</gen:MesExercicio></Descritor>\n<ContasCorrentes>\n";
    for (const Record& r : records) {
        xml += "<" + r.element.toUtf8() + ">";
        if (!r.account.isNull())
            xml += "<ContaContabil>" + r.account.toUtf8() + "</ContaContabil>";
        xml += "<FonteRecursos>" + r.source.toUtf8() + "</FonteRecursos>";
        xml += "<SaldoInicial>" + r.initial.toUtf8() + "</SaldoInicial>";
        xml += "<NatInicial>" + r.initialNature.toUtf8() + "</NatInicial>";
        xml += "<MovimentoDebito>" + r.debit.toUtf8() + "</MovimentoDebito>";
        xml += "<MovimentoCredito>" + r.credit.toUtf8() + "</MovimentoCredito>";
        xml += "<SaldoFinal>" + r.final.toUtf8() + "</SaldoFinal>";
        xml += "<NatFinal>" + r.finalNature.toUtf8() + "</NatFinal>";
        xml += "</" + r.element.toUtf8() + ">\n";
    }
    return xml + "</ContasCorrentes>\n</DetalheMovimentoMensal>\n";
}

// A record continuing from `initial` to `final` (no movements needed by the analyses).
inline Record balance(const QString& source, const QString& initial, const QString& final)
{
    Record r;
    r.source = source;
    r.initial = initial;
    r.final = final;
    return r;
}

} // namespace documents
