#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CastSession;
class Screens;

// The remote page's own state: a drag of the progress bar, which seeks once
// when it ends, and a short note confirming a volume step. Everything else
// the page shows comes from the cast session.
class CastPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canSeek READ canSeek NOTIFY changed)
    Q_PROPERTY(bool canPickEpisode READ canPickEpisode NOTIFY changed)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)
    // The dragged time while dragging, else the TV's.
    Q_PROPERTY(int shownPosition READ shownPosition NOTIFY changed)
    // Of the bar's width, 0…1.
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    static constexpr int volumeStep = 5;
    static constexpr int skipSeconds = 10;

    explicit CastPageController(QObject *parent = nullptr);
    // The quality sheet goes on `screens`.
    CastPageController(CastSession &session, Screens &screens, QObject *parent = nullptr);

    bool canSeek() const;
    bool canPickEpisode() const;
    bool hasPrevious() const;
    bool hasNext() const;
    bool dragging() const { return m_dragging; }
    int shownPosition() const;
    double fraction() const;
    QString positionText() const;
    QString durationText() const;
    QString note() const { return m_note; }

    // Pointer positions along a bar `width` wide; ignored while seeking is off.
    Q_INVOKABLE void startDrag(double x, double width);
    Q_INVOKABLE void moveDrag(double x, double width);
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void tapBar(double x, double width);
    // skipSeconds back or forward; ignored while seeking is off.
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void volumeDown();
    Q_INVOKABLE void volumeUp();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    // The quality sheet; the choice goes to the TV.
    Q_INVOKABLE void pickQuality() { _pickQuality(); }

signals:
    void changed();

private:
    friend class TestCastPage;

    double _secondsAt(double x, double width) const;
    void _showNote(const QString &text);
    QCoro::Task<> _pickQuality();

    CastSession &m_session;
    Screens &m_screens;
    bool m_dragging = false;
    double m_dragValue = 0;
    QString m_note;
    quint64 m_noteGeneration = 0; // a newer note cancels the older one's clearing
};
