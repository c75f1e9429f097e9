// Prints the cookie jar stored in a profile folder, name=value a line, read
// with the application's own decoder: the secrets journey looks for these
// values in the clear.
#include "service/CookieJarStore.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillo-stored-cookies PROFILE_FOLDER\n");
        return 2;
    }
    Preferences::useFolder(QString::fromLocal8Bit(argv[1]));
    const std::optional<CookieJar> jar =
        CookieJarStore::decode(Preferences::store().value(QStringLiteral("cookies")).toString());
    if (!jar) {
        std::fprintf(stderr, "the profile holds no readable cookie jar\n");
        return 1;
    }
    for (const QString &name : jar->names())
        std::printf("%s=%s\n", qPrintable(name), qPrintable(jar->value(name)));
    return 0;
}
