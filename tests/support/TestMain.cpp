#include "TestDatabase.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Every test binary runs with a QApplication (offscreen) and the pt_BR locale of the stores.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Ardeno"_s);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ardeno::test::TestDatabase::dropAll();
    return result;
}
