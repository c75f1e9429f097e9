/*
 * Keeps a UTF-8 copy of the message, so what()'s pointer stays valid.
 */
#include "AppError.h"

AppError::AppError(QString message) : m_message(std::move(message))
{
    m_what = m_message.toUtf8();
}

QString AppError::text() const
{
    return QStringLiteral("Exception: ") + m_message;
}
