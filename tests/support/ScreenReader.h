#pragma once

#include <QAccessible>
#include <QList>
#include <QQuickItem>
#include <QString>

// Finds and works controls the way a screen reader does: by accessible name.
namespace screenreader {

// Every item drawn below root, including those that views and repeaters made.
inline QList<QQuickItem *> below(QQuickItem *root)
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : root->childItems()) {
        items.append(child);
        items.append(below(child));
    }
    return items;
}

// The items that screen readers know by this name, shown or not.
inline QList<QQuickItem *> allNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : below(root)) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        if (accessible && accessible->text(QAccessible::Name) == name)
            found.append(item);
    }
    return found;
}

inline QList<QQuickItem *> allShown(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found = allNamed(root, name);
    found.removeIf([](QQuickItem *item) { return !item->isVisible(); });
    return found;
}

inline QQuickItem *shown(QQuickItem *root, const QString &name)
{
    return allShown(root, name).value(0);
}

// Does what a screen reader's action (step, press) on the named control does:
// the shown one, or else a hidden one, which screen readers reach too.
inline bool step(QQuickItem *root, const QString &name, const QString &action)
{
    QQuickItem *item = shown(root, name);
    if (!item)
        item = allNamed(root, name).value(0);
    QAccessibleActionInterface *actions =
        item ? QAccessible::queryAccessibleInterface(item)->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

inline bool press(QQuickItem *root, const QString &name)
{
    return step(root, name, QAccessibleActionInterface::pressAction());
}

} // namespace screenreader
