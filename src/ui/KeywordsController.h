#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppSettings;
class Screens;

// The keywords page: the folder-title prefixes the child sees, stored at
// once. The last keyword cannot be removed.
class KeywordsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList keywords READ keywords NOTIFY changed)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)

public:
    explicit KeywordsController(QObject *parent = nullptr);
    KeywordsController(AppSettings &settings, Screens &screens, QObject *parent = nullptr);

    QStringList keywords() const;
    bool canRemove() const { return keywords().size() >= 2; }

    Q_INVOKABLE void add() { _add(); }
    // Removes the first occurrence; the store refuses to drop the last keyword.
    Q_INVOKABLE void remove(const QString &keyword);

signals:
    void changed();

private:
    friend class TestParentPages;

    // Asks for a keyword and appends it, trimmed, unless it is blank or already there.
    QCoro::Task<> _add();

    AppSettings &m_settings;
    Screens &m_screens;
};
