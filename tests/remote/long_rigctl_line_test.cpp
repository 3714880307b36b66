/*
 * Feeds RigctlProtocol one huge line per data row and checks how its cost grows with the line and
 * what it answers. A row gives the start, the repeated middle and the end of the line. The two
 * lambdas share line and reply: prepare builds the line for a given size, work handles it, and the
 * comparison after the growth check sees the reply of the last run.
 */
#include "fake_remote_rig.h"
#include "remote/rigctl_protocol.h"
#include "support/growth_check.h"
#include "support/test_registry.h"

#include <QTest>

// The rigctl line handler given a single line of 10 MB (the server cuts lines
// long before; the handler holds on its own): time linear in its size,
// memory a small multiple of it, and an answer.
class LongRigctlLineTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { VEXA_SKIP_UNLESS_GROWTH_MEASURABLE(); }

  void OneLine_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("blanks between arguments")
        << QByteArray("F") << QByteArray(" ") << QByteArray("150000000") << QByteArray("RPRT 0\n");
    // A number with millions of digits counts as a bad argument (-1), not as a frequency beyond
    // the limits (-9).
    QTest::newRow("digits") << QByteArray("F 1") << QByteArray("0") << QByteArray()
                            << QByteArray("RPRT -1\n");
    QTest::newRow("one long word")
        << QByteArray("+f") << QByteArray("x") << QByteArray() << QByteArray("RPRT -11\n");
    // The echo stops at seven arguments, while a line of 10 MB holds (10000000 - 10) / 2 = 4999995
    // of them.
    QTest::newRow("millions of words")
        << QByteArray("+\\set_freq") << QByteArray(" 1") << QByteArray()
        << QByteArray("set_freq: 1 1 1 1 1 1 1\nRPRT -1\n");
    QTest::newRow("tabs and words") << QByteArray("\\set_freq") << QByteArray("\t")
                                    << QByteArray(" 1 2") << QByteArray("RPRT -1\n");
  }
  void OneLine() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, fill);
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, answer);
    FakeRemoteRig rig;
    QByteArray line;
    QByteArray reply;
    const auto prepare = [&](qint64 size) {
      line = head + fill.repeated((size - head.size() - tail.size()) / fill.size()) + tail;
    };
    // A new protocol for each run, so that no prefix left pending by an earlier line can change
    // the answer.
    const auto work = [&] {
      RigctlProtocol protocol(rig);
      reply = protocol.HandleLine(line).text;
    };
    VEXA_CHECK_GROWTH("rigctl line", 10'000'000, 4, prepare, work);
    QCOMPARE(reply.right(answer.size()), answer);
  }
};

VEXA_REGISTER_TEST(LongRigctlLineTest)
#include "long_rigctl_line_test.moc"
