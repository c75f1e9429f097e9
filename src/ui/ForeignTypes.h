#pragma once

#include "parental/KidLock.h"
#include "parental/ScreenTime.h"
#include "platform/WindowControl.h"
#include "playback/MpvVideoItem.h"
#include "settings/AppSettings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The QML names of types from the layers below: this layer alone is the QML
// module, so it registers them.

struct KidLockForeign
{
    Q_GADGET
    QML_FOREIGN(KidLock)
    QML_NAMED_ELEMENT(KidLock)
    QML_SINGLETON
};

struct ScreenTimeForeign
{
    Q_GADGET
    QML_FOREIGN(ScreenTime)
    QML_NAMED_ELEMENT(ScreenTime)
    QML_UNCREATABLE("the screen-time service")
};

struct AppSettingsForeign
{
    Q_GADGET
    QML_FOREIGN(AppSettings)
    QML_NAMED_ELEMENT(AppSettings)
    QML_UNCREATABLE("use the instance")
};

struct MpvVideoItemForeign
{
    Q_GADGET
    QML_FOREIGN(MpvVideoItem)
    QML_NAMED_ELEMENT(MpvVideoItem)
};

struct WindowControlForeign
{
    Q_GADGET
    QML_FOREIGN(WindowControl)
    QML_ANONYMOUS
};
