// The random walk over the goods and money model (walk.h says what it plays
// and checks). Fixed seeds in the suite; HENGTU_WALK_SEED and
// HENGTU_WALK_STEPS run one long walk instead, HENGTU_WALK_RUNS several.
#include "walk.h"

using namespace walk;

class RandomWalkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Walk> w;

private slots:
    void initTestCase()
    {
        w = std::make_unique<Walk>();
        w->env = std::make_unique<TestEnv>();
        QVERIFY2(w->env->ok(), qPrintable(w->env->error()));
        QVERIFY(w->env->loginAdmin());
        w->setUp();
        w->second = std::make_unique<SecondWorkstation>(*w->env);
        // Without its own connection the walk would play one workstation only.
        const QString error = w->second->openError();
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("the second workstation did not connect: ") + error));
    }
    void cleanupTestCase()
    {
        if (!w)
            return;
        w->closeWindows();
        w->second.reset();
        w->env.reset();
        w.reset();
    }
    void cleanup()
    {
        w->closeWindows();
        Modal::setRunner({});
    }

    void walks()
    {
        const QByteArray seedEnv = qgetenv("HENGTU_WALK_SEED");
        const int length = qEnvironmentVariableIsSet("HENGTU_WALK_STEPS") ? qEnvironmentVariableIntValue("HENGTU_WALK_STEPS") : 100;
        QList<quint64> seeds{1, 2, 3, 4};
        // HENGTU_WALK_RUNS walks from that seed on, each from fresh data:
        // goods keep flowing, where one long walk fills its few trips.
        if (!seedEnv.isEmpty()) {
            seeds.clear();
            const int runs = std::max(1, qEnvironmentVariableIntValue("HENGTU_WALK_RUNS"));
            for (int i = 0; i < runs; ++i)
                seeds << seedEnv.toULongLong() + quint64(i);
        }
        QElapsedTimer t;
        t.start();
        int total = 0;
        for (const quint64 s : seeds) {
            if (!w->walk(s, length))
                QFAIL(qPrintable(w->failureText));
            total += w->stepNo;
        }
        qInfo("%d steps over %lld seeds in %lld ms", total, qlonglong(seeds.size()), qlonglong(t.elapsed()));
        if (qEnvironmentVariableIsSet("HENGTU_WALK_VERBOSE"))
            for (auto it = w->tally.begin(); it != w->tally.end(); ++it)
                qInfo("%s: %d run, %d wrote", qPrintable(it.key()), it.value().first, it.value().second);
        if (qEnvironmentVariableIsSet("HENGTU_WALK_VERBOSE"))
            for (auto it = w->logTally.begin(); it != w->logTally.end(); ++it)
                qInfo("%s: %d", qPrintable(it.key()), it.value());
        for (auto it = w->known.begin(); it != w->known.end(); ++it)
            qInfo("known fault met %d times: %s", it.value(), qPrintable(it.key()));
    }
};

HENGTU_DB_TEST_MAIN(RandomWalkTest)
#include "dbt_random_walk.moc"
