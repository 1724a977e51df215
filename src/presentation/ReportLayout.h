#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QVariant>
#include <functional>

class QAbstractItemModel;

namespace presentation {

class ModelFields;

// Every report prints on A4 in landscape with margins of 6.35 mm; positions are measured from
// the top left corner of the area inside the margins.
QPageLayout reportPageLayout();
// The name the printer queue and the PDF's title show.
inline const QString kReportDocumentName = QStringLiteral("Report");

// A face as a layout names it. Arial and Times New Roman print in Liberation Sans and Serif,
// which have the same metrics, so texts take the widths the layouts were measured for.
struct ReportFont {
    QString family;
    double points = 8;
    bool bold = false;
    QColor color = Qt::black;
};

// One row of the result being printed, as the layout's rules read it: values as loaded.
class ReportRow {
public:
    ReportRow(const QAbstractItemModel& view, const ModelFields& fields, int row)
        : view_(view), fields_(fields), row_(row)
    {
    }
    QVariant value(const QString& field) const;

private:
    const QAbstractItemModel& view_;
    const ModelFields& fields_;
    int row_;
};

// One item of a band. Positions and sizes are millimetres from the band's top left corner.
struct ReportItem {
    enum class Kind {
        Label,       // fixed text
        RowField,    // a field of the row being printed
        HeadingText, // a named text of the report heading
        RowText,     // a text the layout's rule computes from the row
        PageOfPages, // a caption, then "3 de 12"
        Line,        // horizontal line
        Bar,         // filled rectangle without outline
        Picture,     // the heading's picture, stretched to the box
    };

    Kind kind = Kind::Label;
    double left = 0;
    double top = 0;
    // Texts: 0 prints the whole text, as far as the right margin; otherwise it is cut to the
    // width.
    double width = 0;
    double height = 0; // bars and pictures
    QString text;      // Label and PageOfPages: the text; RowField and HeadingText: the name
    // PageOfPages: where "N de M" starts. Caption and number move left together as far as a
    // long number needs to end at the right margin.
    double numberLeft = 0;
    std::function<QString(const ReportRow&)> rule; // RowText
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft; // within the width
    double weight = 0;                       // Line: points
    QColor fill;                             // Bar

    static ReportItem label(const QString& text, double left, double top, const ReportFont& font,
                            double width = 0, Qt::Alignment alignment = Qt::AlignLeft);
    static ReportItem field(const QString& name, double left, double top, double width,
                            const ReportFont& font, Qt::Alignment alignment = Qt::AlignLeft);
    static ReportItem heading(const QString& name, double left, double top, double width,
                              const ReportFont& font);
    static ReportItem rowText(std::function<QString(const ReportRow&)> rule, double left,
                              double top, const ReportFont& font);
    static ReportItem pageOfPages(const QString& caption, double left, double numberLeft,
                                  double top, const ReportFont& font);
    static ReportItem line(double left, double top, double width, double weight);
    static ReportItem bar(double left, double top, double width, double height, const QColor& fill);
    static ReportItem picture(double left, double top, double width, double height);
};

struct ReportBand {
    double height = 0;
    QList<ReportItem> items;
};

// A banded layout: the page header on top of every page, the page footer at its bottom, and in
// between the rows in the order of the view, a group header wherever the group field changes
// from one row to the next.
struct ReportLayout {
    ReportBand pageHeader;
    ReportBand groupHeader;
    ReportBand detail;
    ReportBand groupFooter;
    ReportBand pageFooter;
    QString groupField;
    // The preview offers to save a PDF ("Report.pdf" in the documents folder) instead of
    // printing.
    bool presetPdf = false;
};

// What a report prints besides the rows: named texts (the client) and one picture (the logo).
// A missing text or a null picture prints blank.
struct ReportHeading {
    QHash<QString, QString> texts;
    QImage picture;
};

} // namespace presentation
