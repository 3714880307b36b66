#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

class QTcpServer;
class RemoteRig;
struct RemoteSettings;

// The network server that Hamlib clients connect to, as they connect to
// rigctld. It runs on the GUI thread and never blocks: every socket is served
// from its signals, and the commands of all clients are worked through in
// turn, one line per client at a time, for at most kTurnNs (and kLinesPerTurn
// lines) per turn of the event loop, so a client that floods the server with
// tunings can freeze neither the window nor the other clients.
//
// Input is split into lines at CR, LF or CRLF. A line longer than
// kMaxLineLength bytes is answered "RPRT -1" once and dropped up to its end;
// the client stays connected. Bytes of any value are harmless: they make an
// unknown command. A client that stops reading its answers is no longer
// served until it reads again, so its unread answers stay bounded. Commands
// that arrived before a client hung up are still carried out.
//
// Places are bounded and cannot be held for good: when all MaxClients are
// taken, a newcomer takes the place of the connection that has been idle
// longest (sent nothing for the longest time); and one peer address holds at
// most MaxClientsPerPeer, beyond which its own longest idle connection gives
// way.
class RigctlServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxLineLength = 1024;
  static constexpr int kDefaultMaxClients = 128;
  static constexpr int kDefaultMaxClientsPerPeer = 16;
  // The longest a turn of work goes on before the event loop has its turn.
  static constexpr qint64 kTurnNs = 5'000'000;
  static constexpr int kLinesPerTurn = 32;

  explicit RigctlServer(RemoteRig& rig, QObject* parent = nullptr);
  ~RigctlServer() override;

  // Listens as the settings say, or stops when they disable the server. Does
  // nothing when it already listens at that address and port. False, with
  // ErrorText, when it cannot listen.
  bool Apply(const RemoteSettings& settings);
  // Closes whatever listened before and listens at `address`; port 0 picks a
  // free port (see Port). False, with ErrorText, when it cannot.
  bool Listen(const QHostAddress& address, std::uint16_t port);
  // Stops listening and closes every client.
  void Stop();

  bool IsListening() const;
  QHostAddress Address() const;
  std::uint16_t Port() const;
  int ClientCount() const { return static_cast<int>(clients_.size()); }
  // Why the last Apply or Listen failed, for the user; empty after success.
  const QString& ErrorText() const { return error_text_; }

  int MaxClients() const { return max_clients_; }
  void SetMaxClients(int count) { max_clients_ = count; }
  int MaxClientsPerPeer() const { return max_clients_per_peer_; }
  void SetMaxClientsPerPeer(int count) { max_clients_per_peer_ = count; }
  // How long a turn of work may last (kTurnNs); for measurements.
  void SetTurnNs(qint64 ns) { turn_ns_ = ns; }

 signals:
  // Whenever one of them changes: for the status bar.
  void StateChanged(bool listening, const QString& address, quint16 port, int clients);

 private:
  struct Client;

  void OnNewConnection();
  void OnReadyRead(std::uint64_t id);
  void OnBytesWritten(std::uint64_t id);
  void OnDisconnected(std::uint64_t id);
  Client* Find(std::uint64_t id);
  void Schedule(std::uint64_t id);
  void Pump();
  bool NextLine(Client& client, QByteArray* line, bool* too_long);
  bool HasWork(const Client& client) const;
  void Release(std::uint64_t id);
  // Makes room for a newcomer from `peer`; false when there is none to make.
  bool MakeRoom(const QHostAddress& peer);
  // The client that has sent nothing for the longest time, of `peer` only
  // when given; 0 when there is none.
  std::uint64_t LongestIdle(const QHostAddress* peer) const;
  void CloseAll();
  void EmitState();
  QString ListenErrorText(const QHostAddress& address, std::uint16_t port) const;

  RemoteRig& rig_;
  QTcpServer* server_;
  std::map<std::uint64_t, std::unique_ptr<Client>> clients_;
  std::deque<std::uint64_t> ready_;  // clients with lines to work, in turn
  QTimer pump_timer_;
  std::uint64_t next_id_ = 1;
  int max_clients_ = kDefaultMaxClients;
  int max_clients_per_peer_ = kDefaultMaxClientsPerPeer;
  qint64 turn_ns_ = kTurnNs;
  QElapsedTimer clock_;  // when clients were last heard from
  QString error_text_;
  bool quiet_ = false;    // no signals while the server is destroyed
  bool pumping_ = false;  // inside Pump

  bool last_listening_ = false;
  QString last_address_;
  quint16 last_port_ = 0;
  int last_clients_ = -1;
};
