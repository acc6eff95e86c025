/*
 * Compares the folder lookups with what QStandardPaths itself reports, then appends the special
 * folders to a table that already has rows and checks their order, labels and paths.
 */
#include "platform/desktop/knownfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

// The test main switches QStandardPaths to test mode: these folders are test folders.
TEST(KnownFolders, SpecialFoldersFromXdgFolders)
{
    // Comes first because mkpath below creates folders: with test mode off, the test ends before
    // that.
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    const QString docs = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString pics = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    ASSERT_FALSE(docs.isEmpty());
    QDir().mkpath(docs);
    QDir().mkpath(pics);
    EXPECT_EQ(xGetSystemFolderPathSH(CSIDL_PERSONAL), docs);
    EXPECT_EQ(xGetSystemFolderPathSH(CSIDL_MYDOCUMENTS), docs);
    EXPECT_EQ(xGetSystemFolderPathSH(CSIDL_MYPICTURES), pics);
    EXPECT_EQ(xGetSystemFolderPathSH(CSIDL_APPDATA),
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    EXPECT_EQ(xGetSystemFolderPathSH(CSIDL_COMMON_MUSIC), QString());
    EXPECT_EQ(xGetSystemFolderPathSH(999), QString());
    // The table stores this GUID in capitals, so the lower-case form checks that case is ignored.
    EXPECT_EQ(GetKnownFolderPath(u"{fdd39ad0-238f-46af-adb4-6c85480369c7}"_s), docs);
    EXPECT_EQ(GetKnownFolderPath(u"{00000000-0000-0000-0000-000000000000}"_s), QString());

    // Rows go after those the table holds; documents come twice; folders that do not exist give none.
    FolderChoiceTable table(2);
    qint32 count = 2;
    GetAllSpecialFolders(table, count);
    // Two rows were there before; the documents folder adds two and the pictures folder at least
    // one, so 2 + 2 + 1 = 5. Music, videos and public documents may add more.
    ASSERT_GE(count, 5);
    EXPECT_EQ(table.size(), count);
    EXPECT_EQ(table[2][1], u"5"_s);
    EXPECT_EQ(table[2][2], u"Eigene Dateien"_s);
    EXPECT_EQ(table[3][1], u"12"_s);
    EXPECT_EQ(table[3][2], u"Dokumente"_s);
    EXPECT_EQ(table[2][3], docs);
    EXPECT_EQ(table[3][3], docs);
    // The place of the pictures row depends on whether the music and video folders exist, so it is
    // searched for instead of indexed.
    bool sawPictures = false;
    for (qsizetype i = 2; i < table.size(); ++i) {
        EXPECT_TRUE(QFileInfo(table[i][3]).isDir());
        sawPictures = sawPictures || (table[i][1] == QLatin1String("39") && table[i][3] == pics);
    }
    EXPECT_TRUE(sawPictures);
}
