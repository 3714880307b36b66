/*
 * Checks the rigctl protocol handler by itself, with no socket: text lines go in, and the answers
 * are compared byte for byte. The handler works on a FakeRemoteRig, whose fields the tests set
 * beforehand or between lines and whose lists of sets and mutes show what got through. A handler
 * remembers a prefix sent alone until the next command, so each data row starts with a new handler
 * and a new rig. The negative codes matter as much as the values: -1 marks a wrong argument, -9 a
 * refusal by the receiver, -11 something not offered.
 */
#include "remote/rigctl_protocol.h"
#include "fake_remote_rig.h"
#include "support/test_registry.h"

#include <QTest>

namespace {
// Feeds the lines one by one and joins the answers.
QByteArray Talk(RigctlProtocol& protocol, const QByteArray& lines) {
  QByteArray answers;
  // The text is split at LF, so rows leave out the last line end; one more would only add an empty
  // line, which gets no answer. The close flag is not looked at here.
  for (const QByteArray& line : lines.split('\n'))
    answers += protocol.HandleLine(line).text;
  return answers;
}
}  // namespace

class RigctlProtocolTest : public QObject {
  Q_OBJECT

 private slots:
  void Replies_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("answers");
    // The fake receiver: 145.5 MHz, limits 40-900 MHz, level 3, carrier, not muted.
    QTest::newRow("f") << QByteArray("f") << QByteArray("145500000\n");
    QTest::newRow("get_freq") << QByteArray("\\get_freq") << QByteArray("145500000\n");
    QTest::newRow("F then f") << QByteArray("F 150000000\nf") << QByteArray("RPRT 0\n150000000\n");
    // Clients may send the frequency as a decimal fraction, so it is read as a real number and not
    // as an integer.
    QTest::newRow("fractional Hz")
        << QByteArray("\\set_freq 145525000.000000\nf") << QByteArray("RPRT 0\n145525000\n");
    // Rounded to the nearest Hz: .6 goes up to 145525001, where cutting it off would give
    // 145525000.
    QTest::newRow("rounded Hz") << QByteArray("F 145525000.6\nf")
                                << QByteArray("RPRT 0\n145525001\n");
    QTest::newRow("limit inclusive") << QByteArray("F 900000000") << QByteArray("RPRT 0\n");
    // 1 Hz under the lower limit of 40 MHz. The f after it shows that the frequency did not
    // change.
    QTest::newRow("below limits") << QByteArray("F 39999999\nf")
                                  << QByteArray("RPRT -9\n145500000\n");
    // Exponents are accepted, so this is a valid number and fails only at the limits. Wrapped to
    // 32 bits it would be 5000000000 - 4294967296 = 705032704, which lies within them: the limits
    // must be checked before the value is narrowed.
    QTest::newRow("beyond 32 bits") << QByteArray("F 5e9") << QByteArray("RPRT -9\n");
    // A negative number is still a number, so it is refused for its range (-9) and not as a bad
    // argument (-1).
    QTest::newRow("negative") << QByteArray("F -1") << QByteArray("RPRT -9\n");
    QTest::newRow("not a number") << QByteArray("F 145,5") << QByteArray("RPRT -1\n");
    // Number parsers commonly accept nan, and it compares false with both limits, so a range check
    // alone may let it through.
    QTest::newRow("nan") << QByteArray("F nan") << QByteArray("RPRT -1\n");
    QTest::newRow("missing argument") << QByteArray("F") << QByteArray("RPRT -1\n");
    // Too many arguments are as wrong as too few; the extra one is not ignored.
    QTest::newRow("extra argument") << QByteArray("f 1") << QByteArray("RPRT -1\n");
    QTest::newRow("m") << QByteArray("m") << QByteArray("FM\n12000\n");
    // Both 0 and -1 are accepted as the passband, and M works with either form of the command
    // name.
    QTest::newRow("M FM") << QByteArray("M FM 0\n\\set_mode FM -1")
                          << QByteArray("RPRT 0\nRPRT 0\n");
    QTest::newRow("M USB") << QByteArray("M USB 0") << QByteArray("RPRT -1\n");
    QTest::newRow("M bad passband") << QByteArray("M FM wide") << QByteArray("RPRT -1\n");
    QTest::newRow("v") << QByteArray("v\n\\get_vfo") << QByteArray("VFOA\nVFOA\n");
    // The receiver has one VFO, which may be selected by its name or as the current one.
    QTest::newRow("V own") << QByteArray("V VFOA\nV currVFO") << QByteArray("RPRT 0\nRPRT 0\n");
    QTest::newRow("V other") << QByteArray("V VFOB") << QByteArray("RPRT -1\n");
    QTest::newRow("s") << QByteArray("s") << QByteArray("0\nVFOA\n");
    // Turning split off agrees with the fixed state and succeeds; turning it on is not offered. T
    // works the same way below.
    QTest::newRow("S off") << QByteArray("S 0 VFOA") << QByteArray("RPRT 0\n");
    QTest::newRow("S on") << QByteArray("S 1 VFOB") << QByteArray("RPRT -11\n");
    QTest::newRow("t") << QByteArray("t") << QByteArray("0\n");
    QTest::newRow("T") << QByteArray("T 0\nT 1") << QByteArray("RPRT 0\nRPRT -11\n");
    QTest::newRow("STRENGTH") << QByteArray("l STRENGTH") << QByteArray("-12\n");
    QTest::newRow("RAWSTR") << QByteArray("\\get_level RAWSTR") << QByteArray("3\n");
    QTest::newRow("other level") << QByteArray("l AF") << QByteArray("RPRT -11\n");
    QTest::newRow("level missing") << QByteArray("l") << QByteArray("RPRT -1\n");
    // No level can be set, so this gets -11 even for a level that can be read.
    QTest::newRow("set level") << QByteArray("L STRENGTH 1") << QByteArray("RPRT -11\n");
    QTest::newRow("get_dcd") << QByteArray("\\get_dcd") << QByteArray("1\n");
    QTest::newRow("mute") << QByteArray(
                                 "u MUTE\nU MUTE 1\nu MUTE\n\\set_func MUTE 0\n\\get_func MUTE")
                          << QByteArray("0\nRPRT 0\n1\nRPRT 0\n0\n");
    QTest::newRow("mute bad value") << QByteArray("U MUTE on") << QByteArray("RPRT -1\n");
    QTest::newRow("other func") << QByteArray("u FAGC\nU NB 1")
                                << QByteArray("RPRT -11\nRPRT -11\n");
    QTest::newRow("get_powerstat") << QByteArray("\\get_powerstat") << QByteArray("1\n");
    // A bare value with no RPRT line, as for the other get commands in their plain form.
    QTest::newRow("chk_vfo") << QByteArray("\\chk_vfo") << QByteArray("0\n");
    QTest::newRow("unknown short") << QByteArray("X") << QByteArray("RPRT -11\n");
    QTest::newRow("unknown long") << QByteArray("\\get_rig_info") << QByteArray("RPRT -11\n");
    // The whole word is one unknown command and gets one answer; it is not taken letter by letter.
    QTest::newRow("long name without backslash")
        << QByteArray("get_freq") << QByteArray("RPRT -11\n");
    // The length is given because the bytes include a NUL, at which QByteArray would otherwise
    // stop.
    QTest::newRow("binary") << QByteArray("\x01\xff\x00 7", 5) << QByteArray("RPRT -11\n");
    // Lines of blanks get no answer at all, not even an error.
    QTest::newRow("blank lines") << QByteArray("\n  \n\t") << QByteArray();
    QTest::newRow("blanks and tabs") << QByteArray("  F\t150000000  ") << QByteArray("RPRT 0\n");

    // Extended answers.
    QTest::newRow("+f") << QByteArray("+f")
                        << QByteArray("get_freq:\nFrequency: 145500000\nRPRT 0\n");
    QTest::newRow("+ long") << QByteArray("+\\get_freq")
                            << QByteArray("get_freq:\nFrequency: 145500000\nRPRT 0\n");
    // The prefix character itself separates the fields, while the answer still ends with LF. Only
    // + puts each field on a line of its own.
    QTest::newRow(";f") << QByteArray(";f")
                        << QByteArray("get_freq:;Frequency: 145500000;RPRT 0\n");
    QTest::newRow("|m") << QByteArray("|m")
                        << QByteArray("get_mode:|Mode: FM|Passband: 12000|RPRT 0\n");
    QTest::newRow(",s") << QByteArray(",s")
                        << QByteArray("get_split_vfo:,Split: 0,TX VFO: VFOA,RPRT 0\n");
    QTest::newRow("+F") << QByteArray("+F 150000000")
                        << QByteArray("set_freq: 150000000\nRPRT 0\n");
    // The command and its arguments are echoed even when it is refused; the code follows in place
    // of the 0.
    QTest::newRow(";F refused") << QByteArray(";F 30000000")
                                << QByteArray("set_freq: 30000000;RPRT -9\n");
    // With no arguments to echo, the header ends at the colon, without a blank.
    QTest::newRow("+F missing") << QByteArray("+F") << QByteArray("set_freq:\nRPRT -1\n");
    QTest::newRow("+v") << QByteArray("+v") << QByteArray("get_vfo:\nVFO: VFOA\nRPRT 0\n");
    // Levels and functions come as bare values, without a label such as "Frequency: ".
    QTest::newRow("+l") << QByteArray("+l STRENGTH")
                        << QByteArray("get_level: STRENGTH\n-12\nRPRT 0\n");
    QTest::newRow(";l other") << QByteArray(";l AF") << QByteArray("get_level: AF;RPRT -11\n");
    QTest::newRow("+u") << QByteArray("+u MUTE") << QByteArray("get_func: MUTE\n0\nRPRT 0\n");
    QTest::newRow("+U") << QByteArray("+U MUTE 1") << QByteArray("set_func: MUTE 1\nRPRT 0\n");
    QTest::newRow("+get_dcd") << QByteArray("+\\get_dcd")
                              << QByteArray("get_dcd:\nDCD: 1\nRPRT 0\n");
    QTest::newRow("+get_powerstat") << QByteArray("+\\get_powerstat")
                                    << QByteArray("get_powerstat:\nPower Status: 1\nRPRT 0\n");
    // The exception among the extended answers: neither a header with the command name nor a
    // closing RPRT line.
    QTest::newRow("+chk_vfo") << QByteArray("+\\chk_vfo") << QByteArray("ChkVFO: 0\n");
    QTest::newRow("+t") << QByteArray("+t") << QByteArray("get_ptt:\nPTT: 0\nRPRT 0\n");
    // An unknown command has no long name to echo, so the prefix changes nothing.
    QTest::newRow("+ unknown") << QByteArray("+X") << QByteArray("RPRT -11\n");
    QTest::newRow("prefix applies to one line")
        << QByteArray("+f\nf")
        << QByteArray("get_freq:\nFrequency: 145500000\nRPRT 0\n145500000\n");
    // The lone + gets no answer and waits for the next command. The first f uses it up, and the
    // second is answered in the plain form.
    QTest::newRow("prefix alone") << QByteArray("+\nf\nf")
                                  << QByteArray(
                                         "get_freq:\nFrequency: 145500000\nRPRT 0\n145500000\n");
    // A prefix on the line itself replaces the waiting one.
    QTest::newRow("own prefix wins")
        << QByteArray("+\n;f") << QByteArray("get_freq:;Frequency: 145500000;RPRT 0\n");
    QTest::newRow("blank after prefix")
        << QByteArray("+ f") << QByteArray("get_freq:\nFrequency: 145500000\nRPRT 0\n");
  }
  void Replies() {
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, answers);
    FakeRemoteRig rig;
    RigctlProtocol protocol(rig);
    QCOMPARE(Talk(protocol, lines), answers);
  }

  void SetsReachTheReceiverAndAnswersShowWhatItReached() {
    FakeRemoteRig rig;
    rig.grid = 12500;
    RigctlProtocol protocol(rig);
    // RPRT 0 says that the command was accepted, not that the exact frequency was reached:
    // 145510000 ends at 145500000 on the 12.5 kHz grid, and only f tells the client.
    QCOMPARE(Talk(protocol, "F 145510000\nf\nU MUTE 1\nF 1000"),
             QByteArray("RPRT 0\n145500000\nRPRT 0\nRPRT -9\n"));
    // The list holds the frequency asked for, before the grid. The refused 1000 Hz is missing from
    // it.
    QCOMPARE(rig.sets, QList<std::uint32_t>{145510000});
    QCOMPARE(rig.mutes, QList<bool>{true});
  }

  void LiveLinesAreReadAtEachQuestion() {
    FakeRemoteRig rig;
    // The handler is made before the rig's fields change, so a reading kept from construction, or
    // from the first round of questions, would fail here.
    RigctlProtocol protocol(rig);
    rig.carrier = false;
    rig.level = 0;
    // Level 0 is a reading like the others: 0 × 12 - 48 = -48 dB, not an error.
    QCOMPARE(Talk(protocol, "\\get_dcd\nl STRENGTH\nl RAWSTR"), QByteArray("0\n-48\n0\n"));
    rig.carrier = true;
    rig.level = 7;
    QCOMPARE(Talk(protocol, "\\get_dcd\nl STRENGTH\nl RAWSTR"), QByteArray("1\n36\n7\n"));
    // The selector did not answer: no reading to give.
    rig.level.reset();
    QCOMPARE(Talk(protocol, "l STRENGTH\nl RAWSTR"), QByteArray("RPRT -11\nRPRT -11\n"));
  }

  void StrengthIsTwoSUnitsPerLevelWithS9AtFullMeter_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("db");
    // An S unit is 6 dB, so a level is worth 12 dB, and S9 at level 4 is the zero: dB = level × 12
    // - 48. Level 3 gives 36 - 48 = -12, level 7 gives 84 - 48 = 36.
    QTest::newRow("0: S1") << 0 << -48;
    QTest::newRow("1: S3") << 1 << -36;
    QTest::newRow("3: S7") << 3 << -12;
    QTest::newRow("4: S9") << 4 << 0;
    QTest::newRow("7: S9+36") << 7 << 36;
  }
  void StrengthIsTwoSUnitsPerLevelWithS9AtFullMeter() {
    QFETCH(int, level);
    QFETCH(int, db);
    QCOMPARE(RigctlProtocol::StrengthFromLevel(level), db);
  }

  void ScanOrBrokenSettingsRefuseWithoutChange() {
    FakeRemoteRig rig;
    RigctlProtocol protocol(rig);
    rig.scanning = true;
    // A scan blocks muting as well as tuning, and the extended form reports the same code after
    // its echo.
    QCOMPARE(Talk(protocol, "F 150000000\nU MUTE 1\n+U MUTE 1"),
             QByteArray("RPRT -9\nRPRT -9\nset_func: MUTE 1\nRPRT -9\n"));
    rig.scanning = false;
    rig.broken = true;
    // Setting is refused, but reading the frequency still works.
    QCOMPARE(Talk(protocol, "F 150000000\nf"), QByteArray("RPRT -9\n145500000\n"));
    // A frequency within the limits that the chips cannot take.
    rig.broken = false;
    rig.untunable = true;
    QCOMPARE(Talk(protocol, "F 150000000\n+F 150000000"),
             QByteArray("RPRT -9\nset_freq: 150000000\nRPRT -9\n"));
    // After six refused commands in three different states, no tuning or muting was recorded.
    QVERIFY(rig.sets.isEmpty());
    QVERIFY(rig.mutes.isEmpty());
  }

  void QuitAnswersAndCloses() {
    FakeRemoteRig rig;
    RigctlProtocol protocol(rig);
    // The handler has no connection to close: it sets the flag, and the caller has to send the
    // text first and then hang up.
    QVERIFY(!protocol.HandleLine("f").close);
    const RigctlProtocol::Reply reply = protocol.HandleLine("q");
    QCOMPARE(reply.text, QByteArray("RPRT 0\n"));
    QVERIFY(reply.close);
    // Quitting works in capitals and with a prefix too.
    QVERIFY(protocol.HandleLine("+Q").close);
  }

  void DumpStateDescribesTheReceiver() {
    FakeRemoteRig rig;
    // Limits other than the fake's usual 40 to 900 MHz, so the range in the answer must come from
    // the rig.
    rig.min = 25000000;
    rig.max = 1000000000;
    RigctlProtocol protocol(rig);
    const QByteArray text = protocol.HandleLine("\\dump_state").text;
    QVERIFY(text.endsWith("\ndone\n"));
    // Clients read the first part of the block by position, so these checks use line numbers. The
    // text ends with LF, which makes the last element of the list empty and "done" the one before
    // it.
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines[0], QByteArray("1"));  // protocol version 1: key=value block follows
    // Receive range from the limits, FM only, one VFO; then no transmit range.
    QCOMPARE(lines[3], QByteArray("25000000.000000 1000000000.000000 0x20 -1 -1 0x1 0x1"));
    // In this format a line of zeros ends a list. The first one closes the receive ranges; the
    // second, coming at once, makes the list of transmit ranges empty.
    QCOMPARE(lines[4], QByteArray("0 0 0 0 0 0 0"));
    QCOMPARE(lines[5], QByteArray("0 0 0 0 0 0 0"));
    QCOMPARE(lines[6], QByteArray("0x20 12500"));  // tuning step
    QCOMPARE(lines[7], QByteArray("0 0"));
    // Ends the list of tuning steps; the same line after the filter ends that list.
    QCOMPARE(lines[8], QByteArray("0x20 12000"));  // filter: the IF bandwidth
    QCOMPARE(lines[9], QByteArray("0 0"));
    // get/set func MUTE; get level RAWSTR and STRENGTH; nothing else settable.
    QCOMPARE(lines.mid(16, 6),
             (QList<QByteArray>{"0x20000", "0x20000", "0x44000000", "0x0", "0x0", "0x0"}));
    for (const QByteArray& line : lines.mid(22, lines.size() - 24))
      QVERIFY2(line.contains('='), line.constData());
    // The pairs are looked up by content, so their order may change.
    QVERIFY(lines.contains("has_get_freq=1"));
    // Clients ask for VFO B's frequency without switching VFOs first.
    QVERIFY(lines.contains("targetable_vfo=0x3"));

    // The extended form wraps the same block.
    QCOMPARE(protocol.HandleLine("+\\dump_state").text, "dump_state:\n" + text + "RPRT 0\n");
  }
};

VEXA_REGISTER_TEST(RigctlProtocolTest)
#include "rigctl_protocol_test.moc"
