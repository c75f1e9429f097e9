#include "KeywordsController.h"

#include "ui/Navigator.h"
#include "settings/AppSettings.h"

KeywordsController::KeywordsController(QObject *parent)
    : KeywordsController(AppSettings::i(), Navigator::i(), parent)
{
}

KeywordsController::KeywordsController(AppSettings &settings, Navigator &navigator, QObject *parent)
    : QObject(parent), m_settings(settings), m_navigator(navigator)
{
    connect(&settings, &AppSettings::changed, this, &KeywordsController::changed);
}

QStringList KeywordsController::keywords() const
{
    return m_settings.kidKeywords();
}

QCoro::Task<> KeywordsController::_add()
{
    AppSettings &settings = m_settings;
    QVariantMap prompt;
    prompt.insert(QStringLiteral("title"), QStringLiteral("添加关键字"));
    prompt.insert(QStringLiteral("placeholder"), QStringLiteral("例如：Pim"));
    prompt.insert(QStringLiteral("confirmText"), QStringLiteral("添加"));
    const std::optional<QVariant> answer = co_await m_navigator.openDialog(QStringLiteral("TextPromptDialog"), prompt);
    if (!answer)
        co_return;
    const QString keyword = answer->toString().trimmed();
    QStringList list = settings.kidKeywords();
    if (keyword.isEmpty() || list.contains(keyword))
        co_return;
    list.append(keyword);
    settings.setKidKeywords(list);
}

void KeywordsController::remove(const QString &keyword)
{
    QStringList list = m_settings.kidKeywords();
    list.removeOne(keyword);
    m_settings.setKidKeywords(list);
}
