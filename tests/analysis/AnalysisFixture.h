#pragma once

#include "CurrentDocuments.h"
#include "analysis/Analysis.h"
#include "support/InstalledProgram.h"

// One analysis on a freshly started installation, its documents written into the test's folder.
template <const analysis::AnalysisDescription& (*Describe)()>
struct AnalysisFixture : testing_support::InstalledProgram {
    std::unique_ptr<analysis::Analysis> analysis;

    void SetUp() override
    {
        InstalledProgram::SetUp();
        analysis = std::make_unique<analysis::Analysis>(Describe(), *dm, *intake);
        analysis->reopen();
    }
    void TearDown() override
    {
        analysis.reset();
        InstalledProgram::TearDown();
    }

    // Imports a document, declining validation; returns the summary shown.
    std::optional<analysis::ImportSummary> import(const QString& name, const QByteArray& text,
                                                  int slot = 1)
    {
        seams.dialogs.answers.push_back(ui::Answer::No);
        return analysis->importDocument(writeFile(name, text), slot);
    }

    data::fb::Connection& db() { return dm->ConexaoXML->connection(); }

    // Every stored row of the analysis's table as text, in a stable order.
    QStringList table(const QString& orderBy)
    {
        QStringList out;
        for (const QVariantList& r :
             db().query("SELECT * FROM " + Describe().table + " ORDER BY " + orderBy).rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (!v.isValid()                   ? QStringLiteral("<null>")
                          : v.canConvert<data::Amount>() ? v.value<data::Amount>().toPlainText()
                                                         : v.toString());
            out << cells.join('|');
        }
        return out;
    }

    // One column of the result rows as the grid shows them.
    QStringList shown(const QString& field)
    {
        QStringList out;
        for (int r = 0; r < analysis->view().rowCount(); ++r)
            out << analysis->view().displayText(r, field);
        return out;
    }

    // The database refuses any row written for this account, as a broken disk or a constraint
    // would half-way through an import.
    void refuseAccount(const QString& account)
    {
        db().execute("CREATE EXCEPTION RECUSADO 'registro recusado'");
        db().execute("CREATE TRIGGER RECUSA FOR " + Describe().table +
                     " BEFORE INSERT OR UPDATE AS BEGIN IF (NEW.CONTA = '" + account +
                     "') THEN EXCEPTION RECUSADO; END");
    }
};
