/*
 * Checks that an ignore list keeps its lines sorted and matched as text, not as numbers. Each data
 * row feeds texts one by one to a fresh list, then compares the row each insertion returned and
 * the final order. The last test takes one list through lookups, removals by row and a clear, so
 * its steps depend on what earlier ones left.
 */
#include "scan/ignore_list.h"
#include "support/test_registry.h"

#include <QTest>

class IgnoreListTest : public QObject {
  Q_OBJECT

 private slots:
  void SortedAsText_data() {
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("sorted");
    // A comma sorts before a digit, so 100,5 precedes 1000. Rows are positions at the moment of
    // insertion: 145 returns 2 while 99 still follows it.
    QTest::newRow("digits compare one by one")
        << QStringList{"99", "100,5", "1000", "145"} << QList<int>{0, 0, 1, 2}
        << QStringList{"100,5", "1000", "145", "99"};
    QTest::newRow("a shorter prefix first")
        << QStringList{"145,50", "145,5", "145"} << QList<int>{0, 0, 0}
        << QStringList{"145", "145,5", "145,50"};
    QTest::newRow("case does not count")
        << QStringList{"abd", "ABC", "Abe", "5"} << QList<int>{0, 0, 2, 0}
        << QStringList{"5", "ABC", "abd", "Abe"};
    QTest::newRow("duplicates after their equal")
        << QStringList{"145,5", "146", "145,5"} << QList<int>{0, 1, 1}
        << QStringList{"145,5", "145,5", "146"};
  }
  void SortedAsText() {
    QFETCH(QStringList, inserted);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, sorted);
    IgnoreList list;
    QList<int> got;
    for (const QString& text : inserted)
      got.append(list.Insert(text));
    QCOMPARE(got, rows);
    QCOMPARE(list.Texts(), sorted);
  }

  void ContainsComparesText() {
    IgnoreList list;
    list.Insert(QStringLiteral("145,50"));
    list.Insert(QStringLiteral("146"));
    list.Insert(QStringLiteral("146"));
    QVERIFY(!list.Contains(QStringLiteral("145,5")));
    QVERIFY(list.Contains(QStringLiteral("145,50")));
    // Equal to 146 as a number, but a different text, so no match.
    QVERIFY(!list.Contains(QStringLiteral("146.0")));
    // One of two equal lines deleted: the text is still ignored.
    QVERIFY(list.Remove(1));
    QVERIFY(list.Contains(QStringLiteral("146")));
    QVERIFY(list.Remove(1));
    QVERIFY(!list.Contains(QStringLiteral("146")));
    QVERIFY(!list.Remove(-1));
    QVERIFY(!list.Remove(1));  // one past the end
    QCOMPARE(list.Texts(), QStringList{QStringLiteral("145,50")});
    list.Clear();
    QVERIFY(!list.Contains(QStringLiteral("145,50")));
    QCOMPARE(list.rowCount(), 0);
  }
};

VEXA_REGISTER_TEST(IgnoreListTest)
#include "ignore_list_test.moc"
