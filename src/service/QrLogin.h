#pragma once

#include <QString>

// One QR login attempt as the service started it.
struct QrLogin
{
    QString key; // identifies this login attempt
    QString url; // what the QR code encodes
};
