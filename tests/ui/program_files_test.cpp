#include "catalogue/catalogue.h"
#include "core/profile_file.h"
#include "core/text_encoding.h"
#include "platform/port_access.h"
#include "scan/scan_task_list.h"
#include "support/faulty_disk.h"
#include "support/file_bytes.h"
#include "support/program_sandbox.h"
#include "support/small_disk.h"
#include "support/test_registry.h"
#include "support/unreadable_file.h"
#include "ui/radio_group.h"
#include "ui/scan_page.h"
#include "ui/vexa_main.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <unistd.h>

namespace {

// A settings file as a user's program leaves it, a little under 700 bytes.
QByteArray UserSettings() {
  return "[RX]\r\nFrequency=145500000\r\nStep=12,5\r\n\r\n"
         "[KS-H-148]\r\nSCL=3\r\nSDA-in=2\r\nSDA-out=0\r\nAS=1\r\nLOW_Fmax=184000\r\n"
         "MID_Fmax=478000\r\nCB=0\r\nBSB_Low=1\r\nBSB_Mid=2\r\nBSB_High=4\r\n\r\n"
         "[LC72131]\r\nCE=0\r\nCL=1\r\nDI=2\r\nDO=1\r\nXTAL=1\r\nStep=3\r\nMode=1\r\nBO1=1\r\n"
         "BO2=1\r\nBO3=1\r\nBO4=1\r\n\r\n"
         "[Receiver]\r\nCD=0\r\nMUTE=4\r\nIF1=38000\r\nIF2=10700\r\nKS_Monitor=1\r\nUseADC=0\r\n"
         "ScanDelay=10\r\nPLLTimeout=50\r\nHWDelay=2\r\nHWDelayMul=4\r\nSQLDelay=0\r\n"
         "MinFrequency=40000000\r\nMaxFrequency=900000000\r\n\r\n"
         "[Window]\r\nLeft=10\r\nTop=20\r\n\r\n"
         "[ScanList]\r\n0*=144 - 146 - 12,5\r\n1=433,075\r\n2=446,00625\r\n\r\n"
         "[IgnoreList]\r\n0=145,5\r\n1=145,525\r\n2=433,92\r\n";
}

// A catalogue of `entries` lines.
QByteArray UserChannels(int entries) {
  QByteArray text = "[Channels]\r\n";
  for (int i = 0; i < entries; ++i) {
    text += QByteArray::number(144000000 + i * 12500) + "=*! " +
            QStringLiteral("канал номер %1").arg(i).toUtf8() + "\r\n";
  }
  return text;
}

}  // namespace

// The program's own files (settings, catalogue, scan lists) when the disk or
// the files themselves let it down: nothing the user had is lost.
class ProgramFilesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

  QString ChannelsPath() const { return box_->Path(QStringLiteral("channels.ini")); }

  // The notices that name `path`.
  QStringList NoticesAbout(const QString& path) const {
    QStringList texts;
    for (const auto& [kind, text] : box_->notices.notices) {
      if (text.contains(path))
        texts.append(text);
    }
    return texts;
  }

  // Starts the program over a settings file, a catalogue of 300 entries and a
  // scan list file, makes changes to all three, lets `fail_disk` take the
  // disk away and closes the program: each file stays byte for byte as it
  // was, nothing is left behind, and the user is told, for each file, why.
  void CheckEveryFileKept(const std::function<void()>& fail_disk, const QString& reason) {
    const QByteArray settings = UserSettings();
    const QByteArray channels = UserChannels(300);
    const QByteArray list = "145,5\r\n146 - 147 - 25\r\n";
    const QString list_path = box_->Path(QStringLiteral("список.lst"));
    QVERIFY(box_->WriteSettings(settings));
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), channels));
    QVERIFY(!WriteFileBytes(list_path, list).isNull());
    const QStringList files = FilesIn(box_->Folder());

    auto form = box_->Make();
    form->Settings().SetChoice(Setting::KsScl, 5);
    form->TheCatalogue().Append(7.1, 1, 0, QStringLiteral("новая"));
    fail_disk();
    box_->notices.file_answers = {list_path};
    form->ScanSheet().findChild<QToolButton*>(QStringLiteral("ScanList_Save_SpeedButton"))->click();
    form->close();
    // Gone with the window: its mark of the folder being in use.
    form.reset();

    QCOMPARE(box_->ReadSettings(), settings);
    QCOMPARE(ReadFileBytes(ChannelsPath()), channels);
    QCOMPARE(ReadFileBytes(list_path), list);
    QStringList after = FilesIn(box_->Folder());
    after.removeOne(QStringLiteral(".filler"));
    QCOMPARE(after, files);
    for (const QString& path : {box_->SettingsPath(), ChannelsPath(), list_path}) {
      const QStringList told = NoticesAbout(path);
      QCOMPARE(told.size(), 1);
      QVERIFY2(told[0].contains(reason), qPrintable(told[0]));
    }
  }

 private slots:
  void init() { box_ = std::make_unique<ProgramSandbox>(); }
  void cleanup() { box_.reset(); }

  // A real full disk, files smaller and larger than the write buffers alike.
  void FullDiskKeepsEveryFile() {
    SmallDisk disk(box_->Folder(), 64);
    if (!disk.Mounted())
      QSKIP(qPrintable(disk.Why()));
    CheckEveryFileKept([&] { QVERIFY(disk.Fill()); },
                       QStringLiteral("на диске нет свободного места"));
  }

  // The same on every machine, through a disk that fails where the test
  // wants it to.
  void FailingDiskKeepsEveryFile_data() {
    QTest::addColumn<FaultyDisk::Fault>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("reason");
    using F = FaultyDisk::Fault;
    const QString full = QStringLiteral("на диске нет свободного места");
    QTest::newRow("full") << F::kWrite << ENOSPC << 0 << full;
    QTest::newRow("full half way through the first file") << F::kWrite << ENOSPC << 10 << full;
    QTest::newRow("no room for a new file") << F::kOpenForWriting << ENOSPC << 0 << full;
    QTest::newRow("bytes lost on the way to the disk")
        << F::kSync << EIO << 0 << "ошибка ввода-вывода";
    QTest::newRow("quota found at close") << F::kClose << EDQUOT << 0 << "дисковая квота";
  }
  void FailingDiskKeepsEveryFile() {
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, error);
    QFETCH(int, room);
    QFETCH(QString, reason);
    FaultyDisk disk;
    box_->disk = &disk;
    CheckEveryFileKept([&] { disk = FaultyDisk(fault, error, room); }, reason);
  }

  // A file that stands there but cannot be read: the user hears of it at
  // start, it is never replaced, and at the end the user is told that the
  // changes were not saved and why.
  void UnreadableFileIsNeverReplaced_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    for (const char* name : {"settings", "channels.ini"}) {
      QTest::addRow("%s: folder", name) << name << "folder"
                                        << "это папка, а не файл";
      QTest::addRow("%s: dangling link", name) << name << "link"
                                               << "ссылка указывает на несуществующий файл";
      QTest::addRow("%s: no read permission", name) << name << "write-only"
                                                    << "нет прав на чтение";
      // The same through the disk, for every user.
      QTest::addRow("%s: read refused by the disk", name) << name << "refused"
                                                          << "нет прав на чтение";
      QTest::addRow("%s: input/output error", name) << name << "broken"
                                                    << "ошибка ввода-вывода";
    }
  }
  void UnreadableFileIsNeverReplaced() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path =
        name == QLatin1String("settings") ? box_->SettingsPath() : box_->Path(name);
    const QByteArray bytes =
        name == QLatin1String("settings") ? UserSettings() : UserChannels(1000);
    const bool stands_in = kind == QLatin1String("folder") || kind == QLatin1String("link");
    QVERIFY(unreadable_file::Make(stands_in ? kind : QStringLiteral("file"), path, bytes));
    FaultyDisk disk;
    box_->disk = &disk;
    if (kind == QLatin1String("write-only")) {
      if (::geteuid() == 0)
        QSKIP("root reads files without read permission (the disk's refusal stands in)");
      QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    } else if (kind == QLatin1String("refused")) {
      disk = FaultyDisk(FaultyDisk::Fault::kOpenForReading, EACCES);
    } else if (kind == QLatin1String("broken")) {
      disk = FaultyDisk(FaultyDisk::Fault::kRead, EIO);
    }
    const QFileInfo before(path);

    auto form = box_->Make();
    form->show();
    QTRY_VERIFY(!NoticesAbout(path).isEmpty());
    QCOMPARE(NoticesAbout(path).size(), 1);
    QVERIFY2(NoticesAbout(path)[0].contains(reason), qPrintable(NoticesAbout(path)[0]));
    form->Settings().SetChoice(Setting::KsScl, 5);
    form->TheCatalogue().Append(7.1, 1, 0, QStringLiteral("новая"));
    form->close();

    const QStringList told = NoticesAbout(path);
    QCOMPARE(told.size(), 2);
    QVERIFY2(told[1].contains(QStringLiteral("не сохранен")), qPrintable(told[1]));
    QVERIFY2(told[1].contains(reason), qPrintable(told[1]));
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.size(), before.size());
    if (!after.isDir() && !after.isSymLink()) {
      QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
      QCOMPARE(ReadFileBytes(path), bytes);
    }
  }

  // A port backend the program does not know is named with the values it
  // knows; the simulator stands in, and the user's value stays in the file
  // until the user picks another backend.
  void UnknownPortBackendIsNamedAndKept_data() {
    QTest::addColumn<int>("chosen");  // the backend picked on the setup page; -1: none
    QTest::addColumn<QString>("saved");
    QTest::newRow("left alone") << -1 << "usb";
    QTest::newRow("ppdev picked") << 1 << "ppdev";
  }
  void UnknownPortBackendIsNamedAndKept() {
    QFETCH(int, chosen);
    QFETCH(QString, saved);
    QVERIFY(box_->WriteSettings("[Port]\r\nBackend=usb\r\n"));
    auto form = box_->Make();
    form->show();
    QTRY_COMPARE(box_->notices.notices.size(), 1);
    const QString told = box_->notices.notices[0].second;
    for (const char* word : {"«usb»", "sim", "ppdev", "direct", "[Port]", "Backend"})
      QVERIFY2(told.contains(QString::fromUtf8(word)), qPrintable(told));
    QVERIFY(form->Port().IsSimulated());
    if (chosen >= 0)
      form->findChild<RadioGroup*>(QStringLiteral("Backend_RadioGroup"))->Button(chosen)->click();
    form->close();
    QCOMPARE(ProfileFile(box_->SettingsPath()).ReadString("Port", "Backend", QString()), saved);
  }

  // A settings file in UTF-16, as the Windows profile functions write it:
  // read with every setting, and written back in UTF-16 only.
  void Utf16SettingsSurviveARun() {
    const QString text = QStringLiteral(
        "[RX]\r\nFrequency=145500000\r\nStep=12,5\r\n\r\n[Mine]\r\nk=ретранслятор\r\n");
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
      bytes.append(static_cast<char>(c.unicode() & 0xFF))
          .append(static_cast<char>(c.unicode() >> 8));
    QVERIFY(box_->WriteSettings(bytes));
    auto form = box_->Make();
    QCOMPARE(form->Settings().CurrentFrequency(), 145500000u);
    QCOMPARE(form->Settings().Text(Setting::RxStep), QStringLiteral("12,5"));
    form->close();
    const QByteArray after = box_->ReadSettings();
    const TextEncoding::Decoded decoded = TextEncoding::Decode(after);
    QCOMPARE(decoded.kind, TextEncoding::Kind::Utf16Le);
    QVERIFY(decoded.text.startsWith(text));
    QVERIFY(decoded.text.contains(QStringLiteral("\r\n[Port]\r\nBackend=sim\r\n")));
    QVERIFY(box_->notices.notices.isEmpty());
  }
};

VEXA_REGISTER_TEST(ProgramFilesTest)
#include "program_files_test.moc"
