/*
 * Builds request bodies by joining strings. Each action function lists its arguments and hands
 * them to build(), which wraps them in an element named after the action, in the namespace
 * serviceTypeFor() picks. Renderer::send() asks the same function for its header and service,
 * which keeps body and header in agreement. build() escapes nothing, so text from outside has to
 * pass through escape() before it gets there.
 */
#include "SoapEnvelope.h"

#include <QStringList>

namespace SoapEnvelope {

const QString &serviceTypeFor(const QString &action)
{
    // An action not listed here, even a misspelt one, counts as AVTransport.
    static const QStringList renderingActions = {QStringLiteral("SetMute"), QStringLiteral("GetMute"),
                                                 QStringLiteral("SetVolume"), QStringLiteral("GetVolume")};
    return renderingActions.contains(action) ? renderingType : transportType;
}

QString escape(const QString &text)
{
    QString result = text;
    // The ampersand goes first, or those of the later replacements would be escaped again and "<"
    // would end as "&amp;lt;".
    result.replace(u'&', QLatin1String("&amp;"));
    result.replace(u'<', QLatin1String("&lt;"));
    result.replace(u'>', QLatin1String("&gt;"));
    result.replace(u'\'', QLatin1String("&#39;"));
    result.replace(u'"', QLatin1String("&quot;"));
    return result;
}

QByteArray build(const QString &action, const Arguments &arguments)
{
    QString body;
    // Arguments appear in list order, which UPnP services may insist on; hence a list of pairs and
    // not a map. Empty content still gives an opening and a closing tag.
    for (const auto &[name, content] : arguments)
        body += u'<' + name + u'>' + content + QLatin1String("</") + name + u'>';
    const QString document =
        QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                      "<s:Body>")
        + QLatin1String("<u:") + action + QLatin1String(" xmlns:u=\"") + serviceTypeFor(action) + QLatin1String("\">")
        + body + QLatin1String("</u:") + action + u'>' + QLatin1String("</s:Body></s:Envelope>");
    return document.toUtf8();
}

QString didlLite(const QString &url, const QString &title, const QDateTime &now)
{
    // The fallback is chosen before escaping, so an address used as title has its "&" escaped like
    // any other text.
    const QString shownTitle = escape(title.isEmpty() ? url : title);
    // The date format carries no zone, so the caller decides between local time and UTC by the
    // `now` it passes.
    return QLatin1String("<DIDL-Lite xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\" "
                         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                         "xmlns:upnp=\"urn:schemas-upnp-org:metadata-1-0/upnp/\" "
                         "xmlns:dlna=\"urn:schemas-dlna-org:metadata-1-0/\">"
                         "<item id=\"id\" parentID=\"0\" restricted=\"0\">")
        + QLatin1String("<dc:title>") + shownTitle + QLatin1String("</dc:title>")
        + QLatin1String("<upnp:artist>unknow</upnp:artist>")
        + QLatin1String("<dc:date>") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + QLatin1String("</dc:date>") + QLatin1String("<upnp:class>object.item.videoItem</upnp:class>")
        + QLatin1String("<res protocolInfo=\"http-get:*:*:*\">") + escape(url) + QLatin1String("</res>")
        + QLatin1String("</item></DIDL-Lite>");
}

QByteArray setTransportUri(const QString &url, const QString &title, const QDateTime &now)
{
    // The address is escaped once for CurrentURI and, separately, inside didlLite(). The metadata
    // is not escaped again: that would turn its elements into plain text.
    return build(QStringLiteral("SetAVTransportURI"), {{QStringLiteral("InstanceID"), QStringLiteral("0")},
                                                       {QStringLiteral("CurrentURI"), escape(url)},
                                                       {QStringLiteral("CurrentURIMetaData"), didlLite(url, title, now)}});
}

QByteArray play()
{
    // Speed is a text in AVTransport, and "1" means normal playback.
    return build(QStringLiteral("Play"), {{QStringLiteral("InstanceID"), QStringLiteral("0")},
                                          {QStringLiteral("Speed"), QStringLiteral("1")}});
}

QByteArray pause()
{
    return build(QStringLiteral("Pause"), {{QStringLiteral("InstanceID"), QStringLiteral("0")}});
}

QByteArray stop()
{
    return build(QStringLiteral("Stop"), {{QStringLiteral("InstanceID"), QStringLiteral("0")}});
}

QByteArray seek(const QString &target)
{
    // REL_TIME makes the target a position counted from the start of the track, not a distance
    // from the current one. The target is inserted without escaping.
    return build(QStringLiteral("Seek"), {{QStringLiteral("InstanceID"), QStringLiteral("0")},
                                          {QStringLiteral("Unit"), QStringLiteral("REL_TIME")},
                                          {QStringLiteral("Target"), target}});
}

QByteArray positionInfo()
{
    // The null string adds no content, so MediaDuration goes out as an empty element.
    return build(QStringLiteral("GetPositionInfo"), {{QStringLiteral("InstanceID"), QStringLiteral("0")},
                                                     {QStringLiteral("MediaDuration"), QString()}});
}

QByteArray volume()
{
    // Must name the same channel as setVolume(), because Renderer::changeVolume() adds its step to
    // the value read here.
    return build(QStringLiteral("GetVolume"), {{QStringLiteral("InstanceID"), QStringLiteral("0")},
                                               {QStringLiteral("Channel"), QStringLiteral("Master")}});
}

QByteArray setVolume(int volume)
{
    // The number is written as given; keeping it in range is up to the caller.
    return build(QStringLiteral("SetVolume"), {{QStringLiteral("InstanceID"), QStringLiteral("0")},
                                               {QStringLiteral("Channel"), QStringLiteral("Master")},
                                               {QStringLiteral("DesiredVolume"), QString::number(volume)}});
}

} // namespace SoapEnvelope
