#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The parent's three-step introduction, and whether it has been completed.
class Guide : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Built afresh from the current keywords: {icon, title, body} per step.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY stepsChanged)

public:
    static Guide &i();
    static Guide *create(QQmlEngine *, QJSEngine *);

    QVariantList steps() const;

    Q_INVOKABLE static bool guideShown();
    Q_INVOKABLE static void markGuideShown();
    // Opens the guide over every screen; nothing waits for it to close.
    Q_INVOKABLE void showGuide() { emit openRequested(); }

signals:
    void stepsChanged();
    void openRequested();

private:
    friend class TestGuide;

    static QVariantList _steps(const QStringList &keywords);

    Guide();
};
