/*
 * Restores the scan list and the ignore list from ini files, saves them, and checks both the lists
 * and the keys written. A test that reads back opens a second ProfileFile on the same path and
 * fills new lists, so the result comes from the saved file and not from objects already in memory.
 * In the scan list the check mark is carried by the key and the text by the value, so both are
 * compared.
 */
#include "scan/scan_lists_store.h"
#include "core/profile_file.h"
#include "scan/ignore_list.h"
#include "scan/scan_task_list.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ScanListsStoreTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void RoundTrip() {
    const QString path = dir_.filePath(QStringLiteral("vexa.ini"));
    {
      // The inner block closes the file, and so flushes it, before ProfileFile opens the same
      // path.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(
          "[RX]\r\nFrequency=145500000\r\n"
          "[ScanList]\r\n"
          "5*=145,5 - 146 - 12,5\r\n"
          "0=433,075\r\n"
          "7=\r\n"
          "2*=145,5\r\n"
          "1x*y=146\r\n"
          "[IgnoreList]\r\n"
          "3=99\r\n"
          "1=\r\n"
          "0=145,5\r\n"
          "9=100,5\r\n"
          "[Window]\r\nLeft=10\r\n");
    }
    ProfileFile file(path);
    ScanTaskList scan_list;
    IgnoreList ignore_list;
    ScanListsStore::Restore(file, scan_list, ignore_list);
    // Rows follow the order of lines in the file, not the key numbers: 5*, 0, 2*, 1x*y. The empty
    // value of 7 is dropped. An asterisk anywhere in the key checks the line, so 1x*y gives a
    // checked 146.
    QCOMPARE(scan_list.Texts(), (QStringList{"145,5 - 146 - 12,5", "433,075", "145,5", "146"}));
    QCOMPARE(scan_list.IsChecked(0), true);
    QCOMPARE(scan_list.IsChecked(1), false);
    QCOMPARE(scan_list.IsChecked(2), true);
    QCOMPARE(scan_list.IsChecked(3), true);
    // This is text order, not numeric order: "100,5" stands before "99". The empty value is
    // dropped here as well.
    QCOMPARE(ignore_list.Texts(), (QStringList{"100,5", "145,5", "99"}));

    // Taking out 433,075 and clearing the first mark leaves one unchecked line and two checked
    // ones. Saving numbers them afresh from 0, hence the keys 0, 1* and 2*.
    scan_list.Remove(1);
    scan_list.SetChecked(0, false);
    ScanListsStore::Save(file, scan_list, ignore_list);
    QCOMPARE(file.ReadSection(QStringLiteral("ScanList")), (QStringList{"0", "1*", "2*"}));
    QCOMPARE(file.ReadString(QStringLiteral("ScanList"), QStringLiteral("1*"), QString()),
             QStringLiteral("145,5"));
    QCOMPARE(file.ReadSection(QStringLiteral("IgnoreList")), (QStringList{"0", "1", "2"}));
    QCOMPARE(file.ReadString(QStringLiteral("IgnoreList"), QStringLiteral("2"), QString()),
             QStringLiteral("99"));
    // The other sections are left as they were.
    QCOMPARE(file.ReadInteger(QStringLiteral("Window"), QStringLiteral("Left"), -1), 10);

    // What was saved reads back the same.
    ProfileFile again(path);
    ScanTaskList scan_again;
    IgnoreList ignore_again;
    ScanListsStore::Restore(again, scan_again, ignore_again);
    QCOMPARE(scan_again.Texts(), scan_list.Texts());
    for (int row = 0; row < scan_list.Count(); ++row)
      QCOMPARE(scan_again.IsChecked(row), scan_list.IsChecked(row));
    QCOMPARE(ignore_again.Texts(), ignore_list.Texts());
  }

  void EmptyListsLeaveEmptySections() {
    const QString path = dir_.filePath(QStringLiteral("empty.ini"));
    ProfileFile file(path);
    // Both sections hold a key beforehand, so saving empty lists has to remove old keys. If they
    // stayed, deleted lines would return at the next restore.
    file.WriteString(QStringLiteral("ScanList"), QStringLiteral("0*"), QStringLiteral("145"));
    file.WriteString(QStringLiteral("IgnoreList"), QStringLiteral("0"), QStringLiteral("145"));
    ScanTaskList scan_list;
    IgnoreList ignore_list;
    ScanListsStore::Save(file, scan_list, ignore_list);
    QVERIFY(file.ReadSection(QStringLiteral("ScanList")).isEmpty());
    QVERIFY(file.ReadSection(QStringLiteral("IgnoreList")).isEmpty());
  }

  // A list section that stands twice (any letter case), or a key that does,
  // loses nothing: every line restores, in file order, and the save writes
  // them all into one section.
  void RepeatedSectionsAndKeysLoseNothing() {
    const QString path = WriteFileBytes(dir_.filePath(QStringLiteral("twice.ini")),
                                        "[ScanList]\r\n0*=145,5\r\n1=146\r\n"
                                        "[IgnoreList]\r\n0=99\r\n"
                                        "[scanlist]\r\n0*=433,075\r\n1=446\r\n1=447\r\n"
                                        "[IGNORELIST]\r\n0=100,5\r\n");
    // Ends the test here if the file could not be stored, before the missing contents show up as a
    // misleading difference in the lists.
    QVERIFY(!path.isNull());
    ProfileFile file(path);
    ScanTaskList scan_list;
    IgnoreList ignore_list;
    ScanListsStore::Restore(file, scan_list, ignore_list);
    const QStringList texts{"145,5", "146", "433,075", "446", "447"};
    QCOMPARE(scan_list.Texts(), texts);
    // Row 2 is 433,075 from the second section, whose key 0* repeats one in the first; its mark
    // must be its own.
    QCOMPARE(scan_list.IsChecked(2), true);
    QCOMPARE(ignore_list.Texts(), (QStringList{"100,5", "99"}));
    ScanListsStore::Save(file, scan_list, ignore_list);

    ProfileFile again(path);
    ScanTaskList scan_again;
    IgnoreList ignore_again;
    ScanListsStore::Restore(again, scan_again, ignore_again);
    QCOMPARE(scan_again.Texts(), texts);
    QCOMPARE(ignore_again.Texts(), (QStringList{"100,5", "99"}));
    // Five lines need five different keys, so the repeated 0* and 1 must have been renumbered by
    // the save.
    QCOMPARE(again.ReadSection(QStringLiteral("ScanList")).size(), 5);
  }
};

VEXA_REGISTER_TEST(ScanListsStoreTest)
#include "scan_lists_store_test.moc"
