#include "data/StoredText.h"

namespace data {

namespace {

template <typename Text> qsizetype withoutTrailingBlanks(const Text& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return end;
}

} // namespace

QByteArray comparedText(const QByteArray& win1252)
{
    return win1252.left(withoutTrailingBlanks(win1252));
}

QString comparedText(const QString& text)
{
    return text.left(withoutTrailingBlanks(text));
}

void appendGroupKey(QByteArray& key, const QByteArray& win1252)
{
    // A length before each field keeps fields apart whatever bytes they hold; NULL has none.
    if (win1252.isNull()) {
        key += 'N';
        return;
    }
    const qsizetype length = withoutTrailingBlanks(win1252);
    key += 'T';
    key += QByteArray::number(length);
    key += ':';
    key.append(win1252.constData(), length);
}

} // namespace data
