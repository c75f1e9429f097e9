#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one base of every error a screen may show. text() is what the screen
// shows: a plain error reads "Exception: " + message.
class AppError : public std::exception
{
public:
    explicit AppError(QString message);

    const QString &message() const { return m_message; }
    virtual QString text() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A failure of the HTTP client itself (no answer, or a status outside 200-299);
// it reads as the client's own words.
class HttpError : public AppError
{
public:
    HttpError(QString clientText, int status) : AppError(std::move(clientText)), m_status(status) {}
    int status() const { return m_status; }
    QString text() const override { return message(); }

private:
    int m_status; // 0 when no answer arrived
};

// An answer body that is not the JSON it should be.
class ParseError : public AppError
{
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("FormatException: ") + message(); }
};
