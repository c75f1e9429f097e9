#pragma once

#include "ui/DialogReply.h"
#include "ui/Navigator.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

// A window with the application's screen area (pages, guide, dialogs, lock
// page), driven by the application's Navigator as the application's own
// window is, so that pages and dialogs are real QML objects. The test plays
// the parent at the dialogs. Needs the application's QML module linked in.
// Unless a test shows it, the window is never shown: nothing needs drawing,
// and the software scene graph would keep drawn images' textures past the
// window's end.
class NavigatorWindow
{
public:
    NavigatorWindow()
    {
        QQmlComponent component(&m_engine);
        // Placed beside the module's files, so that they resolve as in the application.
        component.setData(R"(
            import QtQuick
            Window {
                width: 800
                height: 600
                Screens {
                    objectName: "screens"
                    anchors.fill: parent
                    home: Item {}
                }
            })",
                          QUrl(QStringLiteral("qrc:/Quillo/NavigatorWindow.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_window)
            qFatal("%s", qPrintable(component.errorString()));
        stack = m_window->findChild<QQuickItem *>(QStringLiteral("screens"));
    }

    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *pageStack() const { return stack->property("stack").value<QQuickItem *>(); }
    QQuickItem *topPage() const { return pageStack()->property("currentItem").value<QQuickItem *>(); }
    // An empty page to stand for whichever page an operation starts from.
    QQuickItem *pushBlankPage()
    {
        auto *page = new QQuickItem;
        page->setParent(m_window.get());
        QMetaObject::invokeMethod(pageStack(), "pushPage", Q_ARG(QVariant, QVariant::fromValue(page)));
        return page;
    }

    // Closes the page as its back button does and lets its engine wind down,
    // so that nothing of it is left pending when the test ends.
    bool closePage(QQuickItem *page)
    {
        QPointer<QQuickItem> open(page);
        navigator.remove(page);
        if (!QTest::qWaitFor([&] { return !open; }))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    // The dialogs that wait for an answer, oldest first, whichever navigator opened them.
    QList<QObject *> openDialogs() const
    {
        QList<QObject *> open;
        const auto *layerArea = stack->property("layerArea").value<QQuickItem *>();
        for (QQuickItem *child : layerArea->childItems()) {
            auto *reply = child->property("reply").value<DialogReply *>();
            if (reply && !reply->isDone())
                open.append(child);
        }
        return open;
    }
    // Waits for a dialog to wait for an answer; nullptr if none came.
    QObject *dialog() const
    {
        if (!QTest::qWaitFor([this] { return !openDialogs().isEmpty(); }, 5000))
            return nullptr;
        return openDialogs().value(0);
    }

    // Types into the text dialog and confirms; false when no dialog came.
    bool type(const QString &text)
    {
        QObject *prompt = dialog();
        if (!prompt)
            return false;
        titles << prompt->property("title").toString();
        prompt->setProperty("text", text);
        return QMetaObject::invokeMethod(prompt, "confirm");
    }
    bool cancel() { return call("cancel"); }
    bool confirm() { return call("confirm"); }
    bool choose(int index)
    {
        QObject *sheet = dialog();
        if (!sheet)
            return false;
        titles << sheet->property("title").toString();
        return QMetaObject::invokeMethod(sheet, "choose", Q_ARG(int, index));
    }

    // The titles of the dialogs answered so far.
    QStringList titles;
    // Attached to this window's screen area while the window lives.
    Navigator &navigator = Navigator::i();
    // The screen area (Screens.qml).
    QQuickItem *stack = nullptr;

private:
    bool call(const char *method)
    {
        QObject *open = dialog();
        if (!open)
            return false;
        titles << open->property("title").toString();
        return QMetaObject::invokeMethod(open, method);
    }

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};
