/*
 * Lays out and draws a banded report over a model's rows, on any paged device or into a PDF file.
 * Pagination is a single pass that feeds a sink. render runs it first into a Counter, which keeps
 * only the last page number. It then runs it into a Painter, which draws every band with that
 * total so the page captions can give "N de M". The Painter works out each item's font, metrics
 * and column once, when it is built.
 */
#include "presentation/ReportRenderer.h"

#include "data/Amount.h"
#include "failures/Errors.h"
#include "ui/Progress.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <optional>
#include <unordered_map>
#include <vector>

namespace presentation {

namespace {

// Bands whose heights add up to the page's height still fit despite rounding.
constexpr double kSlack = 1e-6;

// Arial and Times New Roman map to their Liberation faces; any other family is used as named.
QString face(const QString& family)
{
    static const QHash<QString, QString> faces{
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
    };
    return faces.value(family, family);
}

// Amounts print as the accountants read them, whatever the machine's locale.
QString printedText(const QVariant& value, FieldKind kind)
{
    static const QLocale brazilian(QLocale::Portuguese, QLocale::Brazil);
    // A value that isn't valid prints nothing, whatever the field's kind.
    if (!value.isValid())
        return {};
    switch (kind) {
    case FieldKind::Text:
        return value.toString();
    case FieldKind::Integer:
        return QString::number(value.toLongLong());
    case FieldKind::Amount:
        return value.value<data::Amount>().toDisplayText(brazilian, true);
    }
    return {};
}

} // namespace

QFont reportFont(const ReportFont& font)
{
    // The mapped family, sized in points so the text scales with the device's resolution.
    QFont f(face(font.family));
    f.setPointSizeF(font.points);
    f.setBold(font.bold);
    // Outline metrics as designed: the widths the layouts were measured with, at any resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Receives the pages and bands as the pagination places them.
class ReportRenderer::Sink {
public:
    virtual ~Sink() = default;
    // Called with 1, 2, 3… in order, before any band of that page.
    virtual void startPage(int page) = 0;
    // row: the view row the band prints, -1 for the page header and footer.
    virtual void place(const ReportBand& band, double top, int row) = 0;
};

class ReportRenderer::Counter : public Sink {
public:
    int pages = 0;
    void startPage(int page) override { pages = page; }
    void place(const ReportBand&, double, int) override {}
};

class ReportRenderer::Painter : public Sink {
public:
    // Every band is prepared before drawing starts, so a RowField that names an absent field fails
    // before the first page. At 1200 dpi each scale comes to 1200 / 25.4 ≈ 47.2 device pixels per
    // millimetre.
    Painter(const ReportRenderer& report, QPainter& painter, QPagedPaintDevice& device, int pages,
            ui::Progress* progress)
        : report_(report), painter_(painter), device_(device), pages_(pages),
          xScale_(device.logicalDpiX() / 25.4), yScale_(device.logicalDpiY() / 25.4),
          rightMargin_(device.pageLayout().paintRect(QPageLayout::Millimeter).width())
    {
        const ReportLayout& l = report.layout_;
        for (const ReportBand* band :
             {&l.pageHeader, &l.groupHeader, &l.detail, &l.groupFooter, &l.pageFooter})
            prepare(*band, device);
        if (progress)
            percent_.emplace(*progress, report.view_.rowCount());
    }

    void startPage(int page) override
    {
        // The painter already stands on the first page once it begins; only later pages ask the
        // device for a new one.
        if (page > 1)
            device_.newPage();
        page_ = page;
    }

    void place(const ReportBand& band, double top, int row) override
    {
        // Prepared entries line up with the band's items by index, because prepare appended them
        // in the same order.
        const std::vector<Prepared>& prepared = prepared_.at(&band);
        for (qsizetype i = 0; i < band.items.size(); ++i)
            draw(band.items[i], prepared[i], top, row);
        // Progress moves only on detail bands: after row 9 it shows 10 rows done.
        if (&band == &report_.layout_.detail && percent_)
            percent_->show(row + 1);
    }

private:
    // What an item needs for drawing, worked out once per report.
    struct Prepared {
        QFont font;
        QFontMetricsF metrics;
        int column = -1; // RowField
        FieldKind kind = FieldKind::Text;
    };

    void prepare(const ReportBand& band, const QPaintDevice& device)
    {
        std::vector<Prepared>& list = prepared_[&band];
        for (const ReportItem& item : band.items) {
            const QFont font = reportFont(item.font);
            // Only RowField items look up a column, and that lookup raises the missing-field error
            // for an unknown name.
            const int column =
                item.kind == ReportItem::Kind::RowField ? report_.fields_.column(item.text) : -1;
            list.push_back({font, QFontMetricsF(font, &device), column,
                            column < 0 ? FieldKind::Text : report_.fields_.kind(column)});
        }
    }

    QRectF box(const ReportItem& item, double top) const
    {
        // Millimetres within the band, shifted by the band's top on the page, converted to device
        // pixels.
        return QRectF(item.left * xScale_, (top + item.top) * yScale_, item.width * xScale_,
                      item.height * yScale_);
    }

    void draw(const ReportItem& item, const Prepared& prepared, double top, int row)
    {
        using Kind = ReportItem::Kind;
        switch (item.kind) {
        case Kind::Label:
            drawText(item, prepared, top, item.text);
            break;
        case Kind::RowField:
            // Row is -1 in the page header and footer, so row fields and row texts print nothing
            // there.
            if (row >= 0)
                drawText(
                    item, prepared, top,
                    printedText(loadedValue(report_.view_, row, prepared.column), prepared.kind));
            break;
        case Kind::HeadingText:
            drawText(item, prepared, top, report_.heading_.texts.value(item.text));
            break;
        case Kind::RowText:
            if (row >= 0)
                drawText(item, prepared, top,
                         item.rule(ReportRow(report_.view_, report_.fields_, row)));
            break;
        case Kind::PageOfPages: {
            // Example: a 20 mm number at numberLeft 270 ends at 290, past the 284.3 mm margin, so
            // the caption and the number both move 5.7 mm left. A number that ends inside the
            // margin moves nothing.
            const QString number = QStringLiteral("%1 de %2").arg(page_).arg(pages_);
            const double numberEnd =
                item.numberLeft + prepared.metrics.horizontalAdvance(number) / xScale_;
            const double shift = qMax(0.0, numberEnd - rightMargin_);
            drawText(item, prepared, top, item.text, item.left - shift);
            drawText(item, prepared, top, number, item.numberLeft - shift);
            break;
        }
        case Kind::Line: {
            // A 1 pt line is 25.4 / 72 ≈ 0.353 mm, about 16.7 pixels at 1200 dpi. Only the box's
            // top edge is drawn, and flat caps keep the line within the box's ends.
            const QRectF r = box(item, top);
            // Points to device pixels: 72 points to the inch.
            painter_.setPen(
                QPen(Qt::black, item.weight * 25.4 / 72.0 * yScale_, Qt::SolidLine, Qt::FlatCap));
            painter_.drawLine(r.topLeft(), r.topRight());
            break;
        }
        case Kind::Bar:
            painter_.fillRect(box(item, top), item.fill);
            break;
        case Kind::Picture:
            // The picture is stretched to the box, whatever its own proportions.
            if (!report_.heading_.picture.isNull())
                painter_.drawImage(box(item, top), report_.heading_.picture);
            break;
        }
    }

    void drawText(const ReportItem& item, const Prepared& prepared, double top, QString text)
    {
        drawText(item, prepared, top, std::move(text), item.left);
    }

    // The text at `left` millimetres instead of the item's own left.
    void drawText(const ReportItem& item, const Prepared& prepared, double top, QString text,
                  double left)
    {
        // An empty text draws nothing, so a missing heading text or an invalid value leaves its
        // place blank.
        if (text.isEmpty())
            return;
        const QFontMetricsF& metrics = prepared.metrics;
        double x = left * xScale_;
        // A text without a width of its own ends at the right margin at the latest.
        const double width = (item.width > 0 ? item.width : rightMargin_ - left) * xScale_;
        // Example: a label at left 200 with no width gets 84.3 mm before the 284.3 mm margin; a
        // wider text is cut there with an ellipsis.
        double advance = metrics.horizontalAdvance(text);
        if (advance > width + kSlack) { // a number moved to end at the margin fits exactly
            text = metrics.elidedText(text, Qt::ElideRight, width);
            advance = metrics.horizontalAdvance(text);
        }
        // Alignment counts only for items with a width of their own; the others start at their
        // left.
        if (item.width > 0 && item.alignment & Qt::AlignRight)
            x += width - advance;
        else if (item.width > 0 && item.alignment & Qt::AlignHCenter)
            x += (width - advance) / 2;
        painter_.setFont(prepared.font);
        painter_.setPen(item.font.color);
        // The item's top is the top of the text line, so the baseline lies one ascent below it.
        painter_.drawText(QPointF(x, (top + item.top) * yScale_ + metrics.ascent()), text);
    }

    const ReportRenderer& report_;
    QPainter& painter_;
    QPagedPaintDevice& device_;
    const int pages_;
    const double xScale_; // device pixels per millimetre
    const double yScale_;
    const double rightMargin_; // millimetres from the left margin
    std::unordered_map<const ReportBand*, std::vector<Prepared>> prepared_;
    int page_ = 0;
    std::optional<ui::PercentDone> percent_;
};

// The group field is looked up at once, so a layout whose group field the model lacks fails on
// construction.
ReportRenderer::ReportRenderer(const ReportLayout& layout, const QAbstractItemModel& view,
                               ReportHeading heading)
    : layout_(layout), view_(view), heading_(std::move(heading)), fields_(view),
      groupColumn_(fields_.column(layout.groupField))
{
}

int ReportRenderer::pageCount() const
{
    Counter counter;
    // Pages are counted against the report's own page layout, not against any device's.
    paginate(reportPageLayout().paintRect(QPageLayout::Millimeter).height(), counter);
    return counter.pages;
}

void ReportRenderer::render(QPagedPaintDevice& device, ui::Progress* progress) const
{
    const double pageHeight = device.pageLayout().paintRect(QPageLayout::Millimeter).height();
    Counter counter;
    // A first pass only counts the pages, so each page can print the total.
    paginate(pageHeight, counter);

    QPainter painter;
    // A device that can't be painted on stops the report with an error before anything is drawn.
    if (!painter.begin(&device))
        throw failures::Error(QStringLiteral("Não foi possível imprimir o relatório."));
    Painter pages(*this, painter, device, counter.pages, progress);
    // The same page height as in the count, so the pages drawn match the total printed on them.
    paginate(pageHeight, pages);
    painter.end();
}

// Counts the rows from first that share its group key, stopping at limit. Keys A, A, B from row 0
// with limit 35 give 2.
int ReportRenderer::groupRowsUpTo(int first, int limit) const
{
    const QVariant key = loadedValue(view_, first, groupColumn_);
    int n = 1;
    while (n < limit && first + n < view_.rowCount() &&
           loadedValue(view_, first + n, groupColumn_) == key)
        ++n;
    return n;
}

void ReportRenderer::paginate(double pageHeight, Sink& sink) const
{
    const ReportBand& header = layout_.pageHeader;
    const ReportBand& footer = layout_.pageFooter;
    const ReportBand& groupHeader = layout_.groupHeader;
    const ReportBand& groupFooter = layout_.groupFooter;
    const ReportBand& detail = layout_.detail;
    // Example: with a 20 mm header and a 10 mm footer on a 197.3 mm page, the body runs from 20 to
    // 187.3 mm and is 167.3 mm high.
    const double bodyTop = header.height;
    const double bodyBottom = pageHeight - footer.height;
    const double bodyHeight = bodyBottom - bodyTop;

    int page = 0;
    double y = 0;
    const auto fits = [&](double height) { return y + height <= bodyBottom + kSlack; };
    const auto startPage = [&] {
        // Every page but the first closes the previous page with its footer, then opens with the
        // header.
        if (page > 0)
            sink.place(footer, bodyBottom, -1);
        sink.startPage(++page);
        sink.place(header, 0, -1);
        y = bodyTop;
    };
    const auto place = [&](const ReportBand& band, int row) {
        sink.place(band, y, row);
        y += band.height;
    };
    // The group footer moves to a new page when it doesn't fit, and it prints the values of the
    // group's last row.
    const auto closeGroup = [&](int lastRow) {
        if (!fits(groupFooter.height))
            startPage();
        place(groupFooter, lastRow);
    };
    // More rows than this never fit on one page with their group header.
    const int rowsPerPage =
        detail.height > 0 ? int((bodyHeight - groupHeader.height + kSlack) / detail.height) : 0;

    startPage();
    const int rows = view_.rowCount();
    QVariant group;
    for (int row = 0; row < rows; ++row) {
        const QVariant key = loadedValue(view_, row, groupColumn_);
        // Row 0 opens the first group. Later, a key that differs from the previous row's closes
        // the old group and opens a new one.
        if (row == 0 || key != group) {
            if (row > 0)
                closeGroup(row - 1);
            group = key;
            // A group that fits on a page is not split: it starts on the next page instead.
            const int groupRows = groupRowsUpTo(row, rowsPerPage + 1);
            // With a 167.3 mm body, a 10 mm group header and 5 mm rows, rowsPerPage is 31.
            // Counting up to 32 rows tells a group that fits on a page from one that can't. A
            // zero-height detail band counts only the first row.
            const double whole = groupHeader.height + groupRows * detail.height;
            const bool wholeFitsOnAPage = whole <= bodyHeight + kSlack;
            // A new page starts only when the body already holds something and the group doesn't
            // fit in the room left. For a group that fits on a page this always happens. A longer
            // group moves only when not even its header and first row fit.
            if (y > bodyTop + kSlack && !fits(whole) &&
                (wholeFitsOnAPage || !fits(groupHeader.height + detail.height)))
                startPage();
            place(groupHeader, row);
        } else if (!fits(detail.height)) {
            // A group that goes on over the page repeats its header there.
            startPage();
            place(groupHeader, row);
        }
        place(detail, row);
    }
    if (rows > 0)
        closeGroup(rows - 1);
    // The last page gets its footer here, because startPage closes only the earlier pages.
    sink.place(footer, bodyBottom, -1);
}

void writeReportPdf(const QString& path, const ReportRenderer& renderer, ui::Progress* progress)
{
    QFile file(path);
    // An existing file is overwritten; if the file can't be opened, the error is raised before any
    // drawing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failures::Error(
            QStringLiteral("Não foi possível gravar o relatório em \"%1\".").arg(path));
    QPdfWriter writer(&file);
    writer.setPageLayout(reportPageLayout());
    writer.setTitle(kReportDocumentName);
    renderer.render(writer, progress);
}

} // namespace presentation
