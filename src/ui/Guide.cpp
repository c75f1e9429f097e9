/*
 * Builds the introduction's steps from the keywords in AppSettings and keeps the shown flag in the
 * Preferences store. Each AppSettings change is passed on as stepsChanged(), whichever setting it
 * was, so QML then reads the steps again.
 */
#include "Guide.h"

#include "base/QmlShared.h"

#include "settings/AppSettings.h"
#include "settings/Preferences.h"


namespace {
const QString shownKey = QStringLiteral("guide_shown");

QVariantMap step(const QString &icon, const QString &title, const QString &body)
{
    return {{QStringLiteral("icon"), icon}, {QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
}
} // namespace

Guide::Guide()
{
    connect(&AppSettings::i(), &AppSettings::changed, this, &Guide::stepsChanged);
}

Guide &Guide::i()
{
    static Guide guide;
    return guide;
}

Guide *Guide::create(QQmlEngine *, QJSEngine *)
{
    return shareWithQml(i());
}

QVariantList Guide::steps() const
{
    return _steps(AppSettings::i().kidKeywords());
}

QVariantList Guide::_steps(const QStringList &keywords)
{
    // The store keeps at least one keyword; an empty list still reads sensibly.
    const QString all = keywords.join(u'/');
    // value(0) gives an empty string for an empty list, where first() would not be allowed.
    const QString first = keywords.value(0);
    // With the keywords a and b, the first step's %1 becomes "a/b" and its %2 becomes "a". The
    // two-argument arg() fills both in one pass, so a keyword that itself contains "%2" stays as
    // typed.
    return {
        step(QStringLiteral("folder-plus"), QStringLiteral("第一步：在哔哩哔哩里建收藏夹"),
             QStringLiteral("打开哔哩哔哩 App 或网页，创建名字以「%1」开头的收藏夹。\n\n"
                            "例如：%2动画、%2英语、%2科普。\n可以建多个，方便分类管理。\n关键字可以在设置里修改。")
                 .arg(all, first)),
        step(QStringLiteral("star"), QStringLiteral("第二步：收藏想给孩子看的视频"),
             QStringLiteral("在哔哩哔哩里刷到适合孩子的视频时，把它收藏进「%1」收藏夹。\n\n"
                            "以后随时增删收藏，就能控制孩子能看到的内容。")
                 .arg(first)),
        step(QStringLiteral("shield-check"), QStringLiteral("第三步：孩子只看你选的"),
             QStringLiteral("回到Quillo，下拉刷新首页，收藏的视频就会出现。\n\n"
                            "这里没有弹幕、评论和推荐，孩子只能看到你挑选的视频，专注不迷路。")),
    };
}

bool Guide::guideShown()
{
    // A missing key gives an invalid QVariant, which reads as false.
    return Preferences::store().value(shownKey).toBool();
}

void Guide::markGuideShown()
{
    Preferences::store().setValue(shownKey, true);
    Preferences::flush();
}
