#pragma once
// The tests and benches of one folder share one program; its first argument
// names the file to run ("tst_md5", "dbt_orders_pg" runs as "dbt_orders").

#include <QApplication>
#include <QTest>

namespace TestPrograms {
using Runner = int (*)(int argc, char **argv);
// Lists runner under the base name of file (its __FILE__).
bool add(const char *file, Runner runner);

// A Qt Test class under the application object App (void: none), as QTEST_MAIN does.
template <class Test, class App>
int runQtTest(int argc, char **argv)
{
    if constexpr (std::is_void_v<App>) {
        Test t;
        return QTest::qExec(&t, argc, argv);
    } else {
        App app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        Test t;
        return QTest::qExec(&t, argc, argv);
    }
}
} // namespace TestPrograms

#define HENGTU_TEST_PROGRAM(runner) \
    [[maybe_unused]] static const bool hengtuTestListed = TestPrograms::add(__FILE__, runner);
#define HENGTU_TEST_MAIN(Test) HENGTU_TEST_PROGRAM((TestPrograms::runQtTest<Test, QApplication>))
#define HENGTU_GUILESS_TEST_MAIN(Test) HENGTU_TEST_PROGRAM((TestPrograms::runQtTest<Test, QCoreApplication>))
#define HENGTU_APPLESS_TEST_MAIN(Test) HENGTU_TEST_PROGRAM((TestPrograms::runQtTest<Test, void>))
