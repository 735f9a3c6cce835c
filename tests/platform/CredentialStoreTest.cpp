// The desktop credential store where no credential service runs: every call
// answers at once, from any thread, and nothing is said to be stored.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>

#include "platform/CredentialStore.h"

using tvk::platform::KeychainCredentialStore;

TEST(KeychainCredentialStore, WithoutACredentialServiceEveryCallAnswersAtOnce)
{
    KeychainCredentialStore store(QStringLiteral("TavrikonTest"));
    if (store.isAvailable())
        GTEST_SKIP() << "a credential service runs here";
    QElapsedTimer t;
    t.start();
    QString error = QStringLiteral("not cleared");
    EXPECT_FALSE(store.readPassword(QStringLiteral("QrzPassword"), QStringLiteral("callbook"), &error).has_value());
    EXPECT_TRUE(error.isEmpty());  // nothing stored is no failure
    EXPECT_FALSE(store.writePassword(QStringLiteral("QrzPassword"), QStringLiteral("callbook"), QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(store.deletePassword(QStringLiteral("QrzPassword"), QStringLiteral("callbook")));
    // Lookups ask from threads of their own, several at once.
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&store] {
            for (int i = 0; i < 20; ++i)
                (void)store.readPassword(QStringLiteral("QRZ_SessionKey"), QStringLiteral("callbook"));
        });
    for (auto &w : workers)
        w.join();
    EXPECT_LT(t.elapsed(), 3000);
}
