/*
 * Shows and edits the keyword list held by the settings. No copy is kept here: each edit reads the
 * current list, changes it and writes it back whole, and the settings' own changed signal updates
 * the page.
 */
#include "KeywordsController.h"

#include "Navigator.h"
#include "settings/AppSettings.h"

KeywordsController::KeywordsController(QObject *parent)
    : KeywordsController(AppSettings::i(), Navigator::i(), parent)
{
}

KeywordsController::KeywordsController(AppSettings &settings, Screens &screens, QObject *parent)
    : QObject(parent), m_settings(settings), m_screens(screens)
{
    connect(&settings, &AppSettings::changed, this, &KeywordsController::changed);
}

QStringList KeywordsController::keywords() const
{
    return m_settings.kidKeywords();
}

QCoro::Task<> KeywordsController::_add()
{
    // Taken before the wait, so that the code after it needs no member of this object, which may
    // be gone by then.
    AppSettings &settings = m_settings;
    TextPrompt prompt;
    prompt.title = QStringLiteral("添加关键字");
    prompt.placeholder = QStringLiteral("例如：Pim");
    prompt.confirmText = QStringLiteral("添加");
    const std::optional<QString> answer = co_await m_screens.askText(std::move(prompt));
    if (!answer)
        co_return;
    const QString keyword = answer->trimmed();
    // Read after the answer, so edits made while the prompt was open are kept. The duplicate check
    // is case-sensitive: "pim" can join "Pim".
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
