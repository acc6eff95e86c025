#include "platform/registrystore.h"

#include "tests/support/temptree.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace velmor;

TEST(RegistryStore, ValuesReadBackAcrossInstancesAndLogMisses)
{
    test::TempTree tree;
    QStringList log;
    {
        RegistryStore store(tree.path());
        store.setDebugLog(
            [&](const QString &m, const QStringList &v) { log.append(m + v.join(QLatin1Char('|'))); });
        const QString command = QStringLiteral("\"/opt/velmor/velmor\" \"%1\"");
        EXPECT_EQ(store.RegSave(HKEY_CLASSES_ROOT, QStringLiteral("Folder\\Shell\\Velmor\\Command"),
                      QString(), command, false),
            QString());
        EXPECT_EQ(std::get<QString>(store.RegGetValue(
                      HKEY_CLASSES_ROOT, QStringLiteral("folder\\shell\\velmor\\command"), QString(), true)),
            command);
        EXPECT_EQ(store.setValue(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("one"), REG_BINARY,
                      QByteArray("x")),
            QString());
        store.setValue(
            HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("two"), REG_BINARY, QByteArray("xy"));
        store.setValue(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("n"), REG_DWORD, 4000000000u);
        store.RegSave(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("empty"), QString(), false);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(std::holds_alternative<std::monostate>(
            store.RegGetValue(HKEY_LOCAL_MACHINE, QStringLiteral("No\\Such"), QStringLiteral("v"), true)));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(
            store.RegGetValue(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("missing"), true)));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(
            store.RegGetValue(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("missing"), false)));
    }
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0],
        QStringLiteral("RegGetValue\\RegOpenKeyEx: #2 - No such file or directory|-2147483646\\No\\Such\\v"));
    EXPECT_TRUE(log[1].startsWith(QLatin1String("RegGetValue\\RegQueryValueEx1: ")));

    RegistryStore again(tree.path());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        again.RegGetValue(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("one"), false)));
    EXPECT_EQ(std::get<QByteArray>(
                  again.RegGetValue(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("two"), false)),
        QByteArray("xy"));
    EXPECT_EQ(std::get<quint32>(
                  again.RegGetValue(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("N"), false)),
        4000000000u);
    EXPECT_EQ(std::get<QString>(
                  again.RegGetValue(HKEY_CURRENT_USER, QStringLiteral("S"), QStringLiteral("empty"), false)),
        QString());
}

TEST(RegistryStore, DeleteBottomUpOnly)
{
    test::TempTree tree;
    RegistryStore store(tree.path());
    store.RegSave(HKEY_CLASSES_ROOT, QStringLiteral("Folder\\Shell\\Velmor\\Command"), QString(),
        QStringLiteral("c"), false);
    store.RegSave(HKEY_CLASSES_ROOT, QStringLiteral("Folder\\Shell\\Velmor"), QStringLiteral("icon"),
        QStringLiteral("i"), false);
    // The verb key still has its Command key.
    EXPECT_EQ(store.RegDelete(HKEY_CLASSES_ROOT, QStringLiteral("Folder\\Shell"), QStringLiteral("Velmor")),
        QStringLiteral("#39 - Directory not empty"));
    EXPECT_EQ(store.RegDelete(
                  HKEY_CLASSES_ROOT, QStringLiteral("Folder\\Shell\\Velmor"), QStringLiteral("Command")),
        QString());
    EXPECT_EQ(store.RegDelete(HKEY_CLASSES_ROOT, QStringLiteral("Folder\\Shell"), QStringLiteral("Velmor")),
        QString());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(store.RegGetValue(
        HKEY_CLASSES_ROOT, QStringLiteral("Folder\\Shell\\Velmor"), QStringLiteral("icon"), false)));
    EXPECT_EQ(store.RegDelete(HKEY_CLASSES_ROOT, QStringLiteral("Folder\\Shell"), QStringLiteral("Velmor")),
        QStringLiteral("#2 - No such file or directory"));
    EXPECT_EQ(store.RegDelete(HKEY_CLASSES_ROOT, QStringLiteral("No\\Parent"), QStringLiteral("x")),
        QStringLiteral("#2 - No such file or directory"));
}

TEST(RegistryStore, SaveFailureKeepsStoreAndSaysWhy)
{
    test::TempTree tree;
    tree.createFile("blocked", "a file where the data folder should be");
    RegistryStore store(tree.path() + QStringLiteral("/blocked"));
    QStringList log;
    store.setDebugLog([&](const QString &m, const QStringList &) { log.append(m); });
    EXPECT_FALSE(
        store.RegSave(HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("d"), false)
            .isEmpty());
    EXPECT_EQ(log, QStringList { QStringLiteral("RegSave\\RegSetValueEx: ") });
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        store.RegGetValue(HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v"), false)));
}
