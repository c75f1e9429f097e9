/*
 * Builds a repeatable list of made-up videos by joining title parts drawn from the four word lists
 * with one fixed-seed generator. Every draw advances that generator, so adding, removing or
 * reordering one changes the titles after it. Ids and durations come from the index alone.
 */
#include "BenchTitles.h"

#include <QStringList>
#include <random>

namespace {

const QStringList chineseNames{"小猪佩奇", "汪汪队立大功", "超级飞侠", "宝宝巴士", "熊出没", "海底小纵队",
                               "小马宝莉", "托马斯和他的朋友们", "巧虎", "贝瓦儿歌", "葫芦兄弟",
                               "大头儿子和小头爸爸", "喜羊羊与灰太狼", "猫和老鼠", "恐龙乐园", "神奇校车",
                               "萌鸡小队", "米小圈上学记", "中国唱诗班", "西游记"};
const QStringList latinNames{"Peppa Pig", "PAW Patrol", "Super Wings", "BabyBus", "Cocomelon", "Octonauts",
                             "My Little Pony", "Thomas & Friends", "Bluey", "Super Simple Songs", "Baby Shark",
                             "Numberblocks", "Alphablocks", "Blippi", "Pinkfong", "Sesame Street",
                             "Dinosaur Train", "Hey Duggee"};
const QStringList tags{"【中英双语】", "【高清】", "【1080P】", "[全集]", "【儿童动画】", "【合集】", "【英文版】",
                       "【睡前故事】"};
const QStringList topics{"儿歌", "睡前故事", "ABC字母歌", "学数学", "认识颜色", "Learn Colors", "Phonics",
                         "洗澡歌", "刷牙歌", "Nursery Rhymes", "恐龙知识", "交通工具", "动物叫声", "Bedtime Story"};

} // namespace

QList<VideoItem> BenchTitles::videos(int count)
{
    // The standard fixes this engine's output for a given seed, and plain remainders keep the
    // picks equal across standard libraries, which the library's distributions would not.
    std::mt19937 random(20240613);
    const auto pick = [&](const QStringList &list) { return list[int(random() % list.size())]; };
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    QList<VideoItem> videos;
    videos.reserve(count);
    for (int n = 0; n < count; ++n) {
        QString title;
        if (chance(40))
            title += pick(tags);
        // 0 gives a Chinese name, 1 a Latin one, 2 both with a space between.
        const int style = int(random() % 3);
        if (style != 1)
            title += pick(chineseNames);
        if (style != 0)
            title += (style == 2 ? QStringLiteral(" ") : QString()) + pick(latinNames);
        // Drawn even when the default case below leaves the season out.
        const int season = 1 + int(random() % 6);
        const int episode = 1 + int(random() % 52);
        switch (random() % 3) {
        case 0:
            title += QStringLiteral(" 第%1季 第%2集").arg(season).arg(episode);
            break;
        case 1:
            title += QStringLiteral(" S%1E%2").arg(season).arg(episode);
            break;
        default:
            title += QStringLiteral(" 第%1集").arg(episode);
        }
        if (chance(50))
            title += QStringLiteral(" ") + pick(topics);
        // Index 42 gives BV1bn000042; ids stay distinct, so results can be compared by id even
        // where titles repeat.
        const QString bvid = QStringLiteral("BV1bn%1").arg(n, 6, 10, QLatin1Char('0'));
        // Durations run from 60 to 1559: index 41 gives 60 + 1517 % 1500 = 77.
        videos.append(VideoItem(bvid, title, QString(), 60 + (n * 37) % 1500));
    }
    return videos;
}
