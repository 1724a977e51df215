#include "app/Look.h"

#include "presentation/Palette.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The darkness a widget's text leaves on its white background, summed over its pixels.
double ink(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    return sum;
}

double inkOfLabel(const QString& text, const QFont& font, int extraHeight)
{
    QLabel label(text);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.resize(label.sizeHint() + QSize(0, extraHeight));
    return ink(label.grab().toImage());
}

struct Face {
    const char* name;
    QFont (*font)(); // made once the application exists
};

class ProgramFaces : public testing::TestWithParam<Face> {
protected:
    static void SetUpTestSuite() { app::loadTahoma(); }
};

// A label sized to its text draws accented capitals and cedillas whole: it leaves as much ink
// as a label with room to spare above and below.
TEST_P(ProgramFaces, LabelsSizedToTheirTextShowAccentedCapitalsWhole)
{
    const QFont font = GetParam().font();
    const QString text = QStringLiteral("NÃO ÉÊ ÔÚ ÇÀ");
    const double sized = inkOfLabel(text, font, 0);
    const double roomy = inkOfLabel(text, font, 24);
    EXPECT_NEAR(sized, roomy, roomy * 0.01) << GetParam().name;

    // By the metrics: where such a label puts its line, the glyphs stay inside its rectangle.
    QLabel label(text);
    label.setFont(font);
    label.resize(label.sizeHint());
    const QFontMetrics metrics(font);
    const int baseline = (label.height() - metrics.height()) / 2 + metrics.ascent();
    const QRect glyphs = metrics.tightBoundingRect(text).translated(0, baseline);
    EXPECT_GE(glyphs.top(), 0) << GetParam().name;
    EXPECT_LE(glyphs.bottom(), label.height() - 1) << GetParam().name;
}

// Bold strokes are heavier than regular ones: more ink for each pixel of advance.
TEST_P(ProgramFaces, BoldLooksBold)
{
    QFont regular = GetParam().font();
    regular.setBold(false);
    const QFont bold = presentation::tahomaPixels(regular.pixelSize(), true);
    ASSERT_TRUE(QFontInfo(bold).bold());
    const QString text = QStringLiteral("Filtros: Analisador de Saldos");
    const auto density = [&](const QFont& font) {
        return inkOfLabel(text, font, 0) / QFontMetricsF(font).horizontalAdvance(text);
    };
    EXPECT_GT(density(bold), density(regular) * 1.25) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Look, ProgramFaces,
    testing::Values(
        Face{"8 pt", [] { return presentation::tahoma(8); }},
        Face{"8 pt bold", [] { return presentation::tahoma(8, true); }},
        Face{"10 pt bold, wait window", [] { return presentation::tahoma(10, true); }},
        Face{"12 pt bold, activity window", [] { return presentation::tahoma(12, true); }},
        Face{"13 px bold, finding line", [] { return presentation::tahomaPixels(13, true); }}),
    [](const testing::TestParamInfo<Face>& info) { return std::to_string(info.index); });

} // namespace
