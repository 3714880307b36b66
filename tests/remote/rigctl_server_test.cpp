#include "remote/rigctl_server.h"
#include "fake_remote_rig.h"
#include "remote/remote_settings.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A client of the server in the same event loop.
class Peer {
 public:
  // From `from` (any address of the loopback network), to the server on
  // 127.0.0.1.
  explicit Peer(quint16 port, const QHostAddress& from = QHostAddress()) {
    if (!from.isNull())
      socket.bind(from);
    socket.connectToHost(QHostAddress::LocalHost, port);
  }

  bool Connected() {
    return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; },
                           5000);
  }
  // Waits until `lines` answer lines have come (beyond those already taken).
  bool WaitLines(int lines, int timeout_ms = 5000) {
    return QTest::qWaitFor(
        [&] {
          received += socket.readAll();
          return received.count('\n') >= lines;
        },
        timeout_ms);
  }
  QByteArray Ask(const QByteArray& data, int lines) {
    received.clear();
    socket.write(data);
    WaitLines(lines);
    return received;
  }
  bool Closed() {
    return QTest::qWaitFor(
        [this] {
          received += socket.readAll();
          return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
  }

  QTcpSocket socket;
  QByteArray received;
};

// Runs the event loop until `done`, without the pauses of QTest::qWaitFor:
// for exchanges of many thousand lines.
template <typename Predicate>
bool Spin(Predicate done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Every socket the server accepted and has not yet deleted.
int LiveSockets(RigctlServer& server) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return static_cast<int>(server.findChildren<QTcpSocket*>().size());
}

}  // namespace

class RigctlServerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeRemoteRig> rig_;
  std::unique_ptr<RigctlServer> server_;

  quint16 Port() const { return server_->Port(); }

 private slots:
  void init() {
    rig_ = std::make_unique<FakeRemoteRig>();
    server_ = std::make_unique<RigctlServer>(*rig_);
    QVERIFY(server_->Listen(QHostAddress::LocalHost, 0));
    QVERIFY(Port() != 0);
  }
  void cleanup() {
    server_.reset();
    rig_.reset();
  }

  void Lines_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("answers");
    const QByteArray f = "145500000\n";
    QTest::newRow("LF") << QByteArray("f\n") << f;
    QTest::newRow("CRLF") << QByteArray("f\r\nf\r\n") << f + f;
    QTest::newRow("CR") << QByteArray("f\rf\r") << f + f;
    QTest::newRow("blank lines") << QByteArray("\r\n\n \nf\n") << f;
    QTest::newRow("unknown command") << QByteArray("\\get_everything\nf\n") << "RPRT -11\n" + f;
    QTest::newRow("exactly 1 KiB") << QByteArray(1024, 'x') + "\nf\n"
                                   << "RPRT -11\n" + f;
    QTest::newRow("one byte more") << QByteArray(1025, 'x') + "\nf\n"
                                   << "RPRT -1\n" + f;
    QTest::newRow("long line hides its command") << QByteArray(2000, ' ') + "F 150000000\nf\n"
                                                 << "RPRT -1\n" + f;
    QTest::newRow("100 KiB line") << QByteArray(100 * 1024, 'F') + "\r\nf\n"
                                  << "RPRT -1\n" + f;
    // Three lines of bytes: 00-09, 0B-0C (blanks), 0E-FF.
    QByteArray binary;
    for (int c = 0; c < 256; ++c)
      binary += static_cast<char>(c);
    QTest::newRow("every byte value") << binary + "\nf\n"
                                      << "RPRT -11\nRPRT -11\n" + f;
  }
  void Lines() {
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, answers);
    Peer peer(Port());
    QVERIFY(peer.Connected());
    QCOMPARE(peer.Ask(sent, answers.count('\n')), answers);
    QVERIFY(rig_->sets.isEmpty());
    // Still connected and served.
    QCOMPARE(peer.Ask("+f\n", 3), QByteArray("get_freq:\nFrequency: 145500000\nRPRT 0\n"));
    QCOMPARE(server_->ClientCount(), 1);
  }

  void LongLineInPiecesIsAnsweredOnce() {
    Peer peer(Port());
    QVERIFY(peer.Connected());
    for (int i = 0; i < 50; ++i) {
      peer.socket.write(QByteArray(100, 'f'));
      QTest::qWait(1);
    }
    QCOMPARE(peer.Ask("\nf\n", 2), QByteArray("RPRT -1\n145500000\n"));
  }

  void ClientHangingUpMidLineIsReleased() {
    Peer other(Port());
    QVERIFY(other.Connected());
    {
      Peer peer(Port());
      QVERIFY(peer.Connected());
      QTRY_COMPARE(server_->ClientCount(), 2);
      peer.socket.write("F 1505");
      QVERIFY(peer.socket.waitForBytesWritten(1000));
      peer.socket.abort();
    }
    QTRY_COMPARE(server_->ClientCount(), 1);
    QCOMPARE(other.Ask("f\n", 1), QByteArray("145500000\n"));
    QVERIFY(rig_->sets.isEmpty());
    QTRY_COMPARE(LiveSockets(*server_), 1);
  }

  void CommandsSentJustBeforeHangingUpAreCarriedOut() {
    // As `echo F 150000000 | nc -q0 host 4532` does.
    Peer peer(Port());
    QVERIFY(peer.Connected());
    peer.socket.write("F 150000000\nU MUTE 1\nF 1505");
    peer.socket.disconnectFromHost();
    QTRY_COMPARE(rig_->sets, QList<std::uint32_t>{150000000});
    QCOMPARE(rig_->mutes, QList<bool>{true});
    QTRY_COMPARE(server_->ClientCount(), 0);
    QTRY_COMPARE(LiveSockets(*server_), 0);
  }

  void QuitAnswersAndCloses() {
    Peer peer(Port());
    QVERIFY(peer.Connected());
    peer.socket.write("f\nq\nF 150000000\n");
    QVERIFY(peer.Closed());
    QCOMPARE(peer.received, QByteArray("145500000\nRPRT 0\n"));
    QVERIFY(rig_->sets.isEmpty());
    QTRY_COMPARE(server_->ClientCount(), 0);
    QTRY_COMPARE(LiveSockets(*server_), 0);
  }

  void HundredClientsAtOnce() {
    std::vector<std::unique_ptr<Peer>> peers;
    peers.reserve(100);
    // From ten addresses, each within its share of the places.
    for (int i = 0; i < 100; ++i) {
      peers.push_back(std::make_unique<Peer>(
          Port(), QHostAddress(QStringLiteral("127.0.0.%1").arg(1 + i % 10))));
    }
    for (auto& peer : peers)
      QVERIFY(peer->Connected());
    QTRY_COMPARE(server_->ClientCount(), 100);
    for (auto& peer : peers)
      peer->socket.write("f\n");
    for (auto& peer : peers) {
      QVERIFY(peer->WaitLines(1));
      QCOMPARE(peer->received, QByteArray("145500000\n"));
    }
    // One more is served as well.
    Peer late(Port());
    QVERIFY(late.Connected());
    QCOMPARE(late.Ask("\\get_dcd\n", 1), QByteArray("1\n"));

    for (auto& peer : peers)
      peer->socket.abort();
    QTRY_COMPARE(server_->ClientCount(), 1);
    QTRY_COMPARE(LiveSockets(*server_), 1);
    QCOMPARE(late.Ask("f\n", 1), QByteArray("145500000\n"));
  }

  // With every place taken, a newcomer takes the place of the connection
  // that has sent nothing for the longest time; one that is talking stays.
  void FullServerClosesTheLongestIdle() {
    server_->SetMaxClients(3);
    std::vector<std::unique_ptr<Peer>> holders;
    for (int i = 0; i < 3; ++i) {
      holders.push_back(std::make_unique<Peer>(Port()));
      QVERIFY(holders.back()->Connected());
      QTRY_COMPARE(server_->ClientCount(), i + 1);
      QTest::qWait(5);
    }
    // The oldest one speaks up: the next oldest is now the longest idle.
    QCOMPARE(holders[0]->Ask("f\n", 1), QByteArray("145500000\n"));
    Peer newcomer(Port());
    QVERIFY(newcomer.Connected());
    QVERIFY(holders[1]->Closed());
    QCOMPARE(newcomer.Ask("f\n", 1), QByteArray("145500000\n"));
    QCOMPARE(server_->ClientCount(), 3);
    QCOMPARE(holders[0]->Ask("f\n", 1), QByteArray("145500000\n"));
    QCOMPARE(holders[2]->socket.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(LiveSockets(*server_), 3);
  }

  // One peer address holds only its share of the places: beyond it, its own
  // longest idle connection gives way, and another address is not touched.
  void OnePeerHoldsOnlyItsShare() {
    server_->SetMaxClientsPerPeer(2);
    Peer other(Port(), QHostAddress(QStringLiteral("127.0.0.2")));
    QVERIFY(other.Connected());
    QTRY_COMPARE(server_->ClientCount(), 1);
    std::vector<std::unique_ptr<Peer>> greedy;
    for (int i = 0; i < 2; ++i) {
      QTest::qWait(5);
      greedy.push_back(std::make_unique<Peer>(Port()));
      QVERIFY(greedy.back()->Connected());
      QTRY_COMPARE(server_->ClientCount(), i + 2);
    }
    QTest::qWait(5);
    Peer third(Port());
    QVERIFY(third.Connected());
    QVERIFY(greedy[0]->Closed());
    QCOMPARE(third.Ask("f\n", 1), QByteArray("145500000\n"));
    QCOMPARE(server_->ClientCount(), 3);
    // The other address kept its place, though it was idle the longest.
    QCOMPARE(other.Ask("f\n", 1), QByteArray("145500000\n"));
    QCOMPARE(greedy[1]->Ask("f\n", 1), QByteArray("145500000\n"));
  }

  // A client pipelining tunings that take 5 ms each (the bus at its usual
  // delay): the event loop gets a turn after a few of them, and another
  // client's question is answered among them, not after them.
  void FloodLeavesTheEventLoopAndOthersServed() {
    rig_->set_delay_us = 5000;
    constexpr int kFlood = 100;
    Peer flood(Port());
    Peer other(Port());
    QVERIFY(flood.Connected());
    QVERIFY(other.Connected());
    QByteArray lines;
    for (int i = 0; i < kFlood; ++i)
      lines += "F 150000000\n";
    // The most tunings between two turns of the event loop.
    qsizetype most = 0;
    qsizetype at_turn = 0;
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, [&] {
      most = std::max(most, rig_->sets.size() - at_turn);
      at_turn = rig_->sets.size();
    });
    turns.start();
    flood.socket.write(lines);
    QTRY_VERIFY(rig_->sets.size() >= 3);

    const qsizetype before = rig_->sets.size();
    QCOMPARE(other.Ask("f\n", 1), QByteArray("150000000\n"));
    const qsizetype meanwhile = rig_->sets.size() - before;
    QVERIFY(flood.WaitLines(kFlood, 20000));
    turns.stop();
    QCOMPARE(flood.received.count("RPRT 0\n"), kFlood);
    // 5 ms of work a turn: a tuning or two, never the 32 lines a turn may hold.
    QVERIFY2(most <= 3, QByteArray::number(most).constData());
    QVERIFY2(meanwhile <= 3 * 3, QByteArray::number(meanwhile).constData());
  }

  void ClientThatDoesNotReadIsHeldBack() {
    Peer greedy(Port());
    Peer other(Port());
    QVERIFY(greedy.Connected());
    QVERIFY(other.Connected());
    constexpr int kAsks = 40000;  // about 20 MB of answers, beyond what the system buffers
    QByteArray lines;
    for (int i = 0; i < kAsks; ++i)
      lines += "\\dump_state\n";
    greedy.socket.setReadBufferSize(1);  // it reads nothing while we wait
    greedy.socket.write(lines);
    QTest::qWait(300);
    QCOMPARE(other.Ask("f\n", 1), QByteArray("145500000\n"));
    // The server keeps no more than a bounded backlog of unread answers.
    for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>())
      QVERIFY2(socket->bytesToWrite() < 128 * 1024, QByteArray::number(socket->bytesToWrite()));

    // Once it reads, it gets every answer.
    greedy.socket.setReadBufferSize(0);
    qsizetype answers = 0;
    QVERIFY(Spin(
        [&] {
          // Count as it comes: the whole would be some 20 MB.
          greedy.received += greedy.socket.readAll();
          const qsizetype end = greedy.received.lastIndexOf("\ndone\n");
          if (end >= 0) {
            answers += greedy.received.left(end + 6).count("\ndone\n");
            greedy.received.remove(0, end + 6);
          }
          return answers >= kAsks;
        },
        60000));
    QCOMPARE(answers, qsizetype(kAsks));
  }

  void StateSignalFollowsListeningAndClients() {
    QSignalSpy spy(server_.get(), &RigctlServer::StateChanged);
    const quint16 port = Port();
    {
      Peer peer(port);
      QVERIFY(peer.Connected());
      QTRY_COMPARE(spy.size(), 1);
      QCOMPARE(spy.last(), (QVariantList{true, QStringLiteral("127.0.0.1"), port, 1}));
      peer.socket.disconnectFromHost();
      QTRY_COMPARE(spy.size(), 2);
      QCOMPARE(spy.last().at(3).toInt(), 0);
    }
    server_->Stop();
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.last(), (QVariantList{false, QString(), quint16(0), 0}));
    QVERIFY(!server_->IsListening());
  }

  void ApplyFollowsTheSettings() {
    RemoteSettings settings;
    settings.enabled = true;
    settings.port = Port();
    Peer peer(Port());
    QVERIFY(peer.Connected());
    QTRY_COMPARE(server_->ClientCount(), 1);
    // Same address and port: nothing is dropped.
    QVERIFY(server_->Apply(settings));
    QCOMPARE(peer.Ask("f\n", 1), QByteArray("145500000\n"));

    settings.enabled = false;
    QVERIFY(server_->Apply(settings));
    QVERIFY(!server_->IsListening());
    QVERIFY(peer.Closed());
    QCOMPARE(server_->ClientCount(), 0);
    QVERIFY(server_->ErrorText().isEmpty());
  }

  void ListenFailuresAreExplained_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("same_port");
    QTest::addColumn<QString>("reason");
    QTest::newRow("port in use") << "127.0.0.1" << true << "порт уже занят";
    QTest::newRow("not an address") << "my-pc" << false << "не является IP-адресом";
    QTest::newRow("foreign address") << "192.0.2.1" << false << "не принадлежит";
  }
  void ListenFailuresAreExplained() {
    QFETCH(QString, address);
    QFETCH(bool, same_port);
    QFETCH(QString, reason);
    FakeRemoteRig rig;
    RigctlServer second(rig);
    RemoteSettings settings;
    settings.enabled = true;
    settings.address = address;
    settings.port = same_port ? Port() : 4532;
    QVERIFY(!second.Apply(settings));
    QVERIFY(!second.IsListening());
    QVERIFY2(second.ErrorText().contains(reason), qPrintable(second.ErrorText()));
    QVERIFY2(second.ErrorText().contains(address), qPrintable(second.ErrorText()));
    // The first server goes on.
    Peer peer(Port());
    QVERIFY(peer.Connected());
    QCOMPARE(peer.Ask("f\n", 1), QByteArray("145500000\n"));
  }
};

VEXA_REGISTER_TEST(RigctlServerTest)
#include "rigctl_server_test.moc"
