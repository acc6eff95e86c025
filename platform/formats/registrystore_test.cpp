#include "platform/formats/registrystore.h"

#include "tests/support/temptree.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(RegistryStore, ValuesReadBackAcrossInstancesAndLogMisses)
{
    test::TempTree tree;
    QStringList log;
    {
        RegistryStore store(tree.path());
        store.setDebugLog(
            [&](const QString &m, const QStringList &v) { log.append(m + v.join(QLatin1Char('|'))); });
        const QString command = u"\"/opt/velmor/velmor\" \"%1\""_s;
        EXPECT_EQ(
            store.RegSave(HKEY_CLASSES_ROOT, u"Folder\\Shell\\Velmor\\Command"_s, QString(), command, false),
            QString());
        EXPECT_EQ(std::get<QString>(store.RegGetValue(
                      HKEY_CLASSES_ROOT, u"folder\\shell\\velmor\\command"_s, QString(), true)),
            command);
        EXPECT_EQ(
            store.setValue(HKEY_CURRENT_USER, u"S"_s, u"one"_s, REG_BINARY, QByteArray("x")), QString());
        store.setValue(HKEY_CURRENT_USER, u"S"_s, u"two"_s, REG_BINARY, QByteArray("xy"));
        store.setValue(HKEY_CURRENT_USER, u"S"_s, u"n"_s, REG_DWORD, 4000000000u);
        store.RegSave(HKEY_CURRENT_USER, u"S"_s, u"empty"_s, QString(), false);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(std::holds_alternative<std::monostate>(
            store.RegGetValue(HKEY_LOCAL_MACHINE, u"No\\Such"_s, u"v"_s, true)));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(
            store.RegGetValue(HKEY_CURRENT_USER, u"S"_s, u"missing"_s, true)));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(
            store.RegGetValue(HKEY_CURRENT_USER, u"S"_s, u"missing"_s, false)));
    }
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(
        log[0], u"RegGetValue\\RegOpenKeyEx: #2 - No such file or directory|-2147483646\\No\\Such\\v"_s);
    EXPECT_TRUE(log[1].startsWith(QLatin1String("RegGetValue\\RegQueryValueEx1: ")));

    RegistryStore again(tree.path());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        again.RegGetValue(HKEY_CURRENT_USER, u"S"_s, u"one"_s, false)));
    EXPECT_EQ(std::get<QByteArray>(again.RegGetValue(HKEY_CURRENT_USER, u"S"_s, u"two"_s, false)),
        QByteArray("xy"));
    EXPECT_EQ(std::get<quint32>(again.RegGetValue(HKEY_CURRENT_USER, u"S"_s, u"N"_s, false)), 4000000000u);
    EXPECT_EQ(std::get<QString>(again.RegGetValue(HKEY_CURRENT_USER, u"S"_s, u"empty"_s, false)), QString());
}

TEST(RegistryStore, DeleteBottomUpOnly)
{
    test::TempTree tree;
    RegistryStore store(tree.path());
    store.RegSave(HKEY_CLASSES_ROOT, u"Folder\\Shell\\Velmor\\Command"_s, QString(), u"c"_s, false);
    store.RegSave(HKEY_CLASSES_ROOT, u"Folder\\Shell\\Velmor"_s, u"icon"_s, u"i"_s, false);
    // The verb key still has its Command key.
    EXPECT_EQ(
        store.RegDelete(HKEY_CLASSES_ROOT, u"Folder\\Shell"_s, u"Velmor"_s), u"#39 - Directory not empty"_s);
    EXPECT_EQ(store.RegDelete(HKEY_CLASSES_ROOT, u"Folder\\Shell\\Velmor"_s, u"Command"_s), QString());
    EXPECT_EQ(store.RegDelete(HKEY_CLASSES_ROOT, u"Folder\\Shell"_s, u"Velmor"_s), QString());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        store.RegGetValue(HKEY_CLASSES_ROOT, u"Folder\\Shell\\Velmor"_s, u"icon"_s, false)));
    EXPECT_EQ(store.RegDelete(HKEY_CLASSES_ROOT, u"Folder\\Shell"_s, u"Velmor"_s),
        u"#2 - No such file or directory"_s);
    EXPECT_EQ(
        store.RegDelete(HKEY_CLASSES_ROOT, u"No\\Parent"_s, u"x"_s), u"#2 - No such file or directory"_s);
}

TEST(RegistryStore, SaveFailureKeepsStoreAndSaysWhy)
{
    test::TempTree tree;
    tree.createFile("blocked", "a file where the data folder should be");
    RegistryStore store(tree.path() + u"/blocked"_s);
    QStringList log;
    store.setDebugLog([&](const QString &m, const QStringList &) { log.append(m); });
    EXPECT_FALSE(store.RegSave(HKEY_CURRENT_USER, u"K"_s, u"v"_s, u"d"_s, false).isEmpty());
    EXPECT_EQ(log, QStringList { u"RegSave\\RegSetValueEx: "_s });
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(store.RegGetValue(HKEY_CURRENT_USER, u"K"_s, u"v"_s, false)));
}
