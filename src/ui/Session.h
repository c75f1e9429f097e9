#pragma once

#include <QObject>

// The signed-in session as the screens see it. Its end (a completed logout)
// sends the root gate back to the login page and tells the session's pages
// that their work is over.
class Session : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    static Session &i();

    void end() { emit ended(); }

signals:
    void ended();
};
