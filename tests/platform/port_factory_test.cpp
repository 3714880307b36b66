/*
 * Checks how the parallel port is chosen and opened, without needing real port hardware. Settings
 * come from an INI file or are filled in by hand, and PortFactory::Open turns them into a port
 * plus a failure text, which is empty when nothing went wrong. PpdevPort is also called directly,
 * where a failure gives no port instead of the simulator. The files used lie in one temporary
 * folder, under a different name in each test.
 */
#include "platform/port_factory.h"
#include "core/profile_file.h"
#include "platform/ppdev_port.h"
#include "sim/simulated_port.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

class PortFactoryTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  static std::unique_ptr<PortAccess> Simulator() { return std::make_unique<SimulatedPort>(); }

 private slots:
  void SimulatorIsTheDefault() {
    // This file is never created, so the settings loaded are the defaults.
    ProfileFile file(dir_.filePath("none.ini"));
    const PortSettings settings = PortSettings::Load(file);
    QCOMPARE(settings.backend, PortSettings::Backend::kSimulator);
    const PortFactory::Result result = PortFactory::Open(settings, Simulator);
    QVERIFY(result.port->IsSimulated());
    QVERIFY(result.failure.isEmpty());
  }

  void MissingDeviceFallsBackToTheSimulator() {
    PortSettings settings;
    settings.backend = PortSettings::Backend::kPpdev;
    // Inside the temporary folder, so the device is missing even on a machine with real ports.
    settings.device = dir_.filePath("parport9");
    const PortFactory::Result result = PortFactory::Open(settings, Simulator);
    QVERIFY(result.port->IsSimulated());
    QVERIFY(result.failure.contains(settings.device));
    QVERIFY(result.failure.contains(QStringLiteral("modprobe ppdev")));
    QVERIFY(result.failure.contains(QStringLiteral("имитатором")));
  }

  void DeviceThatIsNoPortIsNotClaimed() {
    // A plain file opens but refuses the ppdev requests.
    const QString path = dir_.filePath("not_a_port");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QString error;
    QVERIFY(PpdevPort::Open(path, &error) == nullptr);
    QVERIFY(error.contains(QStringLiteral("Не удалось захватить порт")));
  }

  void PermissionNoticeNamesTheGroup() {
    // The error code is passed in, so the text can be tested without a port or a lack of rights.
    const QString text = PpdevPort::OpenFailureText(QStringLiteral("/dev/parport0"), EACCES);
    QVERIFY(text.contains(QStringLiteral("/dev/parport0")));
    QVERIFY(text.contains(QStringLiteral("группу lp")));
    QVERIFY(text.contains(QStringLiteral("sudo usermod -aG lp $USER")));
  }

  void PortSectionRoundTrip() {
    const QString path = dir_.filePath("port.ini");
    {
      // The inner scope closes the file, which flushes its buffer before ProfileFile reads it.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("[Port]\nBackend=PPDEV\nDevice=/dev/parport1\nBase=$278\nTrace=/tmp/t.vcd\n");
    }
    ProfileFile file(path);
    PortSettings settings = PortSettings::Load(file);
    QCOMPARE(settings.backend, PortSettings::Backend::kPpdev);
    QCOMPARE(settings.device, QStringLiteral("/dev/parport1"));
    // The dollar sign marks hexadecimal: $278 is 632, not 278.
    QCOMPARE(settings.base, 0x278u);
    QCOMPARE(settings.trace, QStringLiteral("/tmp/t.vcd"));
    settings.backend = PortSettings::Backend::kDirect;
    settings.Save(file);
    // A second ProfileFile on the same path shows that the saved values can be read back,
    // including the base that was not changed.
    ProfileFile again(path);
    const PortSettings reread = PortSettings::Load(again);
    QCOMPARE(reread.backend, PortSettings::Backend::kDirect);
    QCOMPARE(reread.base, 0x278u);
  }
};

VEXA_REGISTER_TEST(PortFactoryTest)
#include "port_factory_test.moc"
