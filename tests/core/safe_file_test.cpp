/*
 * Drives SafeFile::Write and SafeFile::Read against injected disk faults, a small disk filled to
 * the end and ordinary folders, then checks the bytes and names left behind. Slots ending in _data
 * build Qt Test tables; the slot of the same name runs once per row and fetches its columns by
 * name and type. Each test works in a folder from NewFolder, so a listing shows just what that
 * test and its write left there. Expected failures arrive as FileWriteError or FileReadError, and
 * their text is checked as well as their type.
 */
#include "core/safe_file.h"
#include "core/file_read_error.h"
#include "core/file_write_error.h"
#include "support/faulty_disk.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"
#include "support/test_registry.h"
#include "support/unreadable_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Whole files read and written so that nothing is lost: a write that fails
// anywhere, on any disk, leaves the old file byte for byte and says why.
class SafeFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Shared by the slots and their table rows, which run on one object; it only grows, so folders
  // become f1, f2 and so on without a repeat.
  int files_ = 0;

  QString NewFolder() {
    QString folder = dir_.filePath(QStringLiteral("f%1").arg(++files_));
    QDir().mkpath(folder);
    return folder;
  }

 private slots:
  void FailedWriteKeepsTheOldFile_data() {
    QTest::addColumn<FaultyDisk::Fault>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("room");  // bytes that land before a write fails
    QTest::addColumn<QString>("reason");
    using F = FaultyDisk::Fault;
    const QString full = QStringLiteral("на диске нет свободного места");
    QTest::newRow("full at once") << F::kWrite << ENOSPC << 0 << full;
    QTest::newRow("full after a few bytes") << F::kWrite << ENOSPC << 100 << full;
    // The test writes 30000 bytes, so the fault strikes here with 10000 still to go. Rows that
    // fail in a write need a room below 30000, or the fault would not be reached.
    QTest::newRow("full after many bytes") << F::kWrite << ENOSPC << 20000 << full;
    QTest::newRow("no room for a new file") << F::kOpenForWriting << ENOSPC << 0 << full;
    QTest::newRow("quota") << F::kWrite << EDQUOT << 8192 << "исчерпана дисковая квота";
    QTest::newRow("input/output error") << F::kWrite << EIO << 10 << "ошибка ввода-вывода";
    // The error comes from the sync, not from a write, so Write has to count a failed sync as a
    // failed write.
    QTest::newRow("sync fails") << F::kSync << EIO << 0 << "ошибка ввода-вывода";
    QTest::newRow("sync finds the disk full") << F::kSync << ENOSPC << 0 << full;
    // Some file systems report an exceeded quota only at close, so the result of closing matters
    // as much as that of writing.
    QTest::newRow("close reports the quota")
        << F::kClose << EDQUOT << 0 << "исчерпана дисковая квота";
    QTest::newRow("folder refused") << F::kOpenForWriting << EACCES << 0 << "нет прав на запись";
    QTest::newRow("read-only disk")
        << F::kOpenForWriting << EROFS << 0 << "диск доступен только для чтения";
  }
  void FailedWriteKeepsTheOldFile() {
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, error);
    QFETCH(int, room);
    QFETCH(QString, reason);
    const QString folder = NewFolder();
    const QString path = folder + QStringLiteral("/vexa.ini");
    const QByteArray before = "[RX]\r\nFrequency=145500000\r\n";
    // The old file is put down without the faulty disk; a null result means the setup failed, and
    // the test stops here.
    QVERIFY(!WriteFileBytes(path, before).isNull());
    QByteArray after(30000, 'x');
    FaultyDisk disk(fault, error, room);
    try {
      SafeFile::Write(path, after, disk);
      // QFAIL leaves the slot, so the checks after the try block run only once a FileWriteError
      // has been caught.
      QFAIL("the write was taken for done");
    } catch (const FileWriteError& failure) {
      QCOMPARE(failure.Path(), path);
      QVERIFY2(failure.Message().contains(path), qPrintable(failure.Message()));
      QVERIFY2(failure.Reason().contains(reason), qPrintable(failure.Reason()));
    }
    QCOMPARE(ReadFileBytes(path), before);
    // A temporary file left behind by the failed write would show up here as a second name.
    QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("vexa.ini")});
  }

  // Writes that take a part at a time still put every byte down.
  void ShortWritesWriteEverything() {
    const QString path = NewFolder() + QStringLiteral("/list.lst");
    // Seven bytes repeated 200 times make 1400, enough for a write to be taken in several parts.
    const QByteArray bytes = QByteArray("145,5\r\n").repeated(200);
    FaultyDisk disk(FaultyDisk::Fault::kShortWrites, 0);
    SafeFile::Write(path, bytes, disk);
    QCOMPARE(ReadFileBytes(path), bytes);
  }

  // A replaced file keeps its permissions, and a link stays a link to the
  // file that was replaced.
  void ReplacementKeepsPermissionsAndLinks() {
    const QString folder = NewFolder();
    const QString real = folder + QStringLiteral("/real.ini");
    const QString link = folder + QStringLiteral("/vexa.ini");
    QVERIFY(!WriteFileBytes(real, "old").isNull());
    // Under the common umask 022 a new file gets 0644, so finding 0640 afterwards shows that the
    // mode was carried over.
    QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
    QVERIFY(QFile::link(real, link));
    SafeFile::Write(link, "new");
    // Replacing the path as given would turn the link into a plain file and leave the old bytes in
    // real.ini; this check and the next rule that out.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadFileBytes(real), QByteArray("new"));
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(real).constData(), &info) == 0);
    // st_mode also holds the file type, so the mask keeps just the permission, setuid, setgid and
    // sticky bits.
    QCOMPARE(info.st_mode & 07777, mode_t{0640});
    QCOMPARE(FilesIn(folder), (QStringList{"real.ini", "vexa.ini"}));
  }

  // Something that stands where a file is read but cannot be read is never
  // taken for a missing or an empty file.
  void UnreadableIsNotMissing_data() { unreadable_file::AddRows(true); }
  void UnreadableIsNotMissing() {
    QFETCH(QString, kind);
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString folder = NewFolder();
    const QString path = folder + QStringLiteral("/vexa.ini");
    QVERIFY(unreadable_file::Make(kind, path, "[RX]\r\n"));
    FaultyDisk disk(fault, error);
    try {
      // The result is dropped because any normal return is wrong here, whether it holds bytes or
      // nothing.
      SafeFile::Read(path, disk);
      QFAIL("an unreadable file was read");
    } catch (const FileReadError& failure) {
      QCOMPARE(failure.Path(), path);
      QVERIFY2(failure.Reason().contains(reason), qPrintable(failure.Reason()));
    }
  }

  void MissingIsNothing() {
    const QString folder = NewFolder();
    QVERIFY(!SafeFile::Read(folder + QStringLiteral("/vexa.ini")).has_value());
    QVERIFY(!SafeFile::Read(folder + QStringLiteral("/no/such/folder/vexa.ini")).has_value());
    QVERIFY(!WriteFileBytes(folder + QStringLiteral("/empty.ini"), QByteArray()).isNull());
    // An optional without a value does not equal an empty QByteArray, so this passes only if Read
    // returned a value of zero bytes.
    QCOMPARE(SafeFile::Read(folder + QStringLiteral("/empty.ini")), QByteArray());
  }

  // A real full disk, with files smaller and larger than the write buffers.
  void RealFullDisk_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("a small settings file") << 694 << 700;
    QTest::newRow("a catalogue over 8 KiB") << 12000 << 12100;
    QTest::newRow("more than the whole disk") << 694 << 100000;
  }
  void RealFullDisk() {
    QFETCH(int, before);
    QFETCH(int, after);
    const QString folder = NewFolder();
    SmallDisk disk(folder, 64);
    if (!disk.Mounted())
      QSKIP(qPrintable(disk.Why()));
    const QString path = folder + QStringLiteral("/channels.ini");
    // The pattern is 8 bytes long and the division rounds down: 694 gives 86 repeats, or 688
    // bytes, while 12000 gives exactly 12000.
    const QByteArray old_bytes = QByteArray("1=   a\r\n").repeated(before / 8);
    SafeFile::Write(path, old_bytes);
    // The old file must be written before this call, while there is still room for it.
    QVERIFY(disk.Fill());
    try {
      SafeFile::Write(path, QByteArray(after, 'y'));
      QFAIL("the write was taken for done");
    } catch (const FileWriteError& failure) {
      QVERIFY2(failure.Reason().contains(QStringLiteral("на диске нет свободного места")),
               qPrintable(failure.Reason()));
    }
    QCOMPARE(ReadFileBytes(path), old_bytes);
    // The .filler file comes from filling the disk; beyond it, only the old file may remain.
    QCOMPARE(FilesIn(folder), (QStringList{".filler", "channels.ini"}));
  }
};

VEXA_REGISTER_TEST(SafeFileTest)
#include "safe_file_test.moc"
