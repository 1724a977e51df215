/*
 * Builds the page geometry every report uses and the items a layout is made of. Each factory
 * starts from a default item and sets its kind, its position and only the fields that kind reads.
 * ReportRow reads a printed row's values by field name through the model's fields.
 */
#include "presentation/ReportLayout.h"

#include "presentation/ModelFields.h"

#include <QPageSize>

namespace presentation {

QPageLayout reportPageLayout()
{
    // Inside these margins the area is 284.3 by 197.3 mm, and item positions and page breaks are
    // measured in it.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
}

QVariant ReportRow::value(const QString& field) const
{
    // The column is looked up by name on every call, so a field the model lacks raises the
    // missing-field error here.
    return loadedValue(view_, row_, fields_.column(field));
}

namespace {

ReportItem placed(ReportItem::Kind kind, double left, double top, double width, double height = 0)
{
    ReportItem item;
    item.kind = kind;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    return item;
}

// Text items get no height: height counts only for bars and pictures.
ReportItem textItem(ReportItem::Kind kind, const QString& text, double left, double top,
                    double width, const ReportFont& font, Qt::Alignment alignment = Qt::AlignLeft)
{
    ReportItem item = placed(kind, left, top, width);
    item.text = text;
    item.font = font;
    item.alignment = alignment;
    return item;
}

} // namespace

ReportItem ReportItem::label(const QString& text, double left, double top, const ReportFont& font,
                             double width, Qt::Alignment alignment)
{
    return textItem(Kind::Label, text, left, top, width, font, alignment);
}

ReportItem ReportItem::field(const QString& name, double left, double top, double width,
                             const ReportFont& font, Qt::Alignment alignment)
{
    return textItem(Kind::RowField, name, left, top, width, font, alignment);
}

ReportItem ReportItem::heading(const QString& name, double left, double top, double width,
                               const ReportFont& font)
{
    return textItem(Kind::HeadingText, name, left, top, width, font);
}

ReportItem ReportItem::rowText(std::function<QString(const ReportRow&)> rule, double left,
                               double top, const ReportFont& font)
{
    // Width 0 lets a computed text run to the right margin before it is cut. Its text stays empty
    // because the rule supplies one for each row.
    ReportItem item = textItem(Kind::RowText, {}, left, top, 0, font);
    item.rule = std::move(rule);
    return item;
}

ReportItem ReportItem::pageOfPages(const QString& caption, double left, double numberLeft,
                                   double top, const ReportFont& font)
{
    // Width 0 here too; the caption and the number share the item's font.
    ReportItem item = textItem(Kind::PageOfPages, caption, left, top, 0, font);
    item.numberLeft = numberLeft;
    return item;
}

ReportItem ReportItem::line(double left, double top, double width, double weight)
{
    ReportItem item = placed(Kind::Line, left, top, width);
    item.weight = weight;
    return item;
}

ReportItem ReportItem::bar(double left, double top, double width, double height, const QColor& fill)
{
    ReportItem item = placed(Kind::Bar, left, top, width, height);
    item.fill = fill;
    return item;
}

ReportItem ReportItem::picture(double left, double top, double width, double height)
{
    return placed(Kind::Picture, left, top, width, height);
}

} // namespace presentation
