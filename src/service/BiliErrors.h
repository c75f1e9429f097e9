#pragma once

#include "base/AppError.h"

// The service's risk control refused the request (HTTP 412). Callers stop
// further fetching when they meet it; it reads as its message alone.
class BiliRiskControlException : public AppError
{
public:
    BiliRiskControlException() : AppError(QStringLiteral("请求被哔哩哔哩拦截了，请过几分钟再刷新")) {}
    QString text() const override { return message(); }
};

// The service answered, but with a non-zero code.
class BiliApiException : public AppError
{
public:
    BiliApiException(const QString &code, const QString &serviceMessage)
        : AppError(QStringLiteral("B站接口错误 %1: %2").arg(code, serviceMessage)), m_code(code)
    {
    }
    // The code as the answer wrote it ("-400").
    QString code() const { return m_code; }

private:
    QString m_code;
};
