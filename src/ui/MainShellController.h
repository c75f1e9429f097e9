#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The main screen's state: which tab is shown and whether the search is open.
class MainShellController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab WRITE selectTab NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)

public:
    using QObject::QObject;

    // The first showing after the very first login introduces the parent.
    void classBegin() override {}
    void componentComplete() override;

    int tab() const { return m_tab; }
    bool searching() const { return m_searching; }
    QString query() const { return m_query; }

    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void openSearch();
    void setQuery(const QString &query);
    // Leaves the search; the next opening starts with an empty field.
    Q_INVOKABLE void closeSearch() { _closeSearch(); }

signals:
    void changed();

private:
    friend class TestMainShell;

    void _closeSearch();

    int m_tab = 0;
    bool m_searching = false;
    QString m_query;
};
