/*
 * Reads renderer answers by local element name, whatever the namespace, nesting or envelope around
 * them. firstTexts() gathers the wanted texts in one pass or throws, and the parse functions then
 * convert them. A missing element is therefore reported before an unreadable value.
 */
#include "PositionInfo.h"

#include "CastTime.h"
#include "base/AppError.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

// The texts of the first element of each name, anywhere in the document.
QHash<QString, QString> firstTexts(const QByteArray &answer, const QStringList &names)
{
    QHash<QString, QString> texts;
    QXmlStreamReader xml(answer);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        // Reading the text moves the reader to the element's end tag, so a wanted element nested
        // inside another wanted one is not found by itself.
        if (names.contains(name) && !texts.contains(name))
            texts.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    // A document that breaks off after the wanted elements still throws.
    if (xml.hasError())
        throw ParseError(QStringLiteral("renderer answer is not XML: ") + xml.errorString());
    for (const QString &name : names)
        if (!texts.contains(name))
            throw ParseError(QStringLiteral("renderer answer lacks ") + name);
    return texts;
}

int readTime(const QHash<QString, QString> &texts, const QString &name)
{
    const std::optional<int> seconds = CastTime::read(texts.value(name));
    if (!seconds)
        throw ParseError(QStringLiteral("unreadable %1: %2").arg(name, texts.value(name)));
    return *seconds;
}

// rygel escapes its TrackURI once more than XML asks ("?a=1&amp;amp;b=2"), so
// the text still holds entities. A stream address never carries one of its own.
QString withoutLeftoverEntities(QString uri)
{
    // The ampersand comes last: replaced first, it would turn "&amp;lt;" into "&lt;" and then into
    // "<", undoing two levels of escaping instead of one.
    static const std::pair<const char *, char16_t> entities[] = {
        {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}, {"&#39;", u'\''}, {"&amp;", u'&'}};
    for (const auto &[entity, character] : entities)
        uri.replace(QLatin1String(entity), QChar(character));
    return uri;
}

} // namespace

PositionInfo PositionInfo::parse(const QByteArray &answer)
{
    const QString duration = QStringLiteral("TrackDuration");
    const QString rel = QStringLiteral("RelTime");
    const QString uri = QStringLiteral("TrackURI");
    const QHash<QString, QString> texts = firstTexts(answer, {duration, rel, uri});
    return {readTime(texts, duration), readTime(texts, rel), withoutLeftoverEntities(texts.value(uri))};
}

int parseCurrentVolume(const QByteArray &answer)
{
    const QString name = QStringLiteral("CurrentVolume");
    const QString text = firstTexts(answer, {name}).value(name).trimmed();
    bool ok = false;
    // Empty text, "12.5" and numbers too large for an int all clear `ok`.
    const int volume = text.toInt(&ok);
    if (!ok)
        throw ParseError(QStringLiteral("unreadable CurrentVolume: ") + text);
    return volume;
}
