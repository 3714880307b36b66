/*
 * Turns socket signals into a queue of clients with work and answers their command lines from it.
 * Connection signals mark a client as ready through Schedule, and Pump takes one line per client
 * in turn, passes it to that client's protocol object and writes the answer. Clients are known by
 * id rather than by pointer, because a callback can end one in the middle of a step; Find tells
 * whether it still exists. Release is the one place that takes a client out of the map, and
 * EmitState reports the listening state and client count when they change.
 */
#include "remote/rigctl_server.h"

#include "remote/remote_settings.h"
#include "remote/rigctl_protocol.h"

#include <QScopedValueRollback>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Answers a client has not read yet, beyond which it is not served.
constexpr qint64 kMaxUnsentBytes = 64 * 1024;
constexpr qint64 kReadChunk = 4096;
// What Qt reads ahead of the server; beyond it TCP holds the client back.
constexpr qint64 kSocketReadBuffer = 16 * 1024;
constexpr int kListenBacklog = 128;
}  // namespace

struct RigctlServer::Client {
  Client(QTcpSocket* s, RemoteRig& rig, qint64 now)
      : socket(s), peer(s->peerAddress()), protocol(rig), heard_ns(now) {}

  QTcpSocket* socket;
  // Copied on connection, because a socket reports its peer only while connected and MakeRoom
  // compares addresses later.
  QHostAddress peer;
  // One per client, since a prefix sent alone on a line waits in it for that client's next
  // command.
  RigctlProtocol protocol;
  QByteArray buffer;        // read but not yet worked
  bool discarding = false;  // inside a line that was too long
  bool queued = false;      // in ready_
  bool gone = false;        // the peer hung up: its last lines run, answers go nowhere
  bool closing = false;     // it asked to quit: nothing more is read
  qint64 heard_ns;          // when it last sent something (or connected)
};

RigctlServer::RigctlServer(RemoteRig& rig, QObject* parent)
    : QObject(parent), rig_(rig), server_(new QTcpServer(this)) {
  // The backlog size takes effect when listen() is called, so it is set before that can happen.
  server_->setListenBacklogSize(kListenBacklog);
  connect(server_, &QTcpServer::newConnection, this, &RigctlServer::OnNewConnection);
  // Fires once, when the event loop next gets to it; a turn that leaves work behind has to start
  // it again.
  pump_timer_.setSingleShot(true);
  pump_timer_.setInterval(0);
  connect(&pump_timer_, &QTimer::timeout, this, &RigctlServer::Pump);
  clock_.start();
}

RigctlServer::~RigctlServer() {
  quiet_ = true;
  CloseAll();
}

bool RigctlServer::Apply(const RemoteSettings& settings) {
  if (!settings.enabled) {
    error_text_.clear();
    Stop();
    return true;
  }
  QHostAddress address;
  if (!address.setAddress(settings.address.trimmed())) {
    // A malformed address also stops a server that was running under earlier settings.
    Stop();
    error_text_ = QStringLiteral(
                      "Не удалось запустить сервер удалённого управления: «%1» не является "
                      "IP-адресом.")
                      .arg(settings.address);
    EmitState();
    return false;
  }
  // Unchanged settings must not reach Listen, which would drop every connected client.
  if (IsListening() && server_->serverAddress() == address &&
      server_->serverPort() == settings.port)
    return true;
  return Listen(address, settings.port);
}

bool RigctlServer::Listen(const QHostAddress& address, std::uint16_t port) {
  // The old listener goes first, so a failure below leaves the server stopped, not back at its
  // former address.
  Stop();
  error_text_.clear();
  if (!server_->listen(address, port)) {
    error_text_ = ListenErrorText(address, port);
    EmitState();
    return false;
  }
  EmitState();
  return true;
}

void RigctlServer::Stop() {
  server_->close();
  CloseAll();
  EmitState();
}

bool RigctlServer::IsListening() const {
  return server_->isListening();
}

QHostAddress RigctlServer::Address() const {
  return server_->serverAddress();
}

std::uint16_t RigctlServer::Port() const {
  return server_->serverPort();
}

RigctlServer::Client* RigctlServer::Find(std::uint64_t id) {
  const auto it = clients_.find(id);
  return it == clients_.end() ? nullptr : it->second.get();
}

void RigctlServer::OnNewConnection() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    // MakeRoom may release another client to fit this one. A refused socket never gets an entry in
    // clients_, so it is disposed of here.
    if (!MakeRoom(socket->peerAddress())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    const std::uint64_t id = next_id_++;
    socket->setReadBufferSize(kSocketReadBuffer);
    clients_.emplace(id, std::make_unique<Client>(socket, rig_, clock_.nsecsElapsed()));
    // The lambdas capture the id, not the Client: a late signal then finds nothing instead of a
    // deleted object.
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { OnReadyRead(id); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, id] { OnBytesWritten(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { OnDisconnected(id); });
    // Errors that leave the connection up are ignored. One that ends it can come together with
    // disconnected; OnDisconnected tolerates being called twice.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id, socket] {
      if (socket->state() == QAbstractSocket::UnconnectedState)
        OnDisconnected(id);
    });
    // Data may have come with the connection.
    if (socket->bytesAvailable() > 0)
      Schedule(id);
  }
  EmitState();
}

void RigctlServer::OnReadyRead(std::uint64_t id) {
  Client* client = Find(id);
  if (client == nullptr)
    return;
  // After a quit, input is read only to be thrown away and no longer counts as activity.
  if (client->closing) {
    client->socket->readAll();
    return;
  }
  client->heard_ns = clock_.nsecsElapsed();
  Schedule(id);
}

void RigctlServer::OnBytesWritten(std::uint64_t id) {
  const Client* client = Find(id);
  // Resumes a client that Pump passed over for its backlog, once 64 KiB or less remain unsent.
  if (client != nullptr && client->socket->bytesToWrite() <= kMaxUnsentBytes && HasWork(*client))
    Schedule(id);
}

void RigctlServer::OnDisconnected(std::uint64_t id) {
  Client* client = Find(id);
  if (client == nullptr)
    return;
  if (client->closing) {
    Release(id);
    return;
  }
  if (client->gone)
    return;
  client->gone = true;
  // NextLine does not read the socket of a gone client, so what is left there moves to the buffer
  // now. An unfinished last line of up to 1024 bytes is dropped with the client.
  client->buffer += client->socket->readAll();
  if (HasWork(*client)) {
    Schedule(id);
  } else {
    Release(id);
  }
}

void RigctlServer::Schedule(std::uint64_t id) {
  // at() throws for an unknown id, so callers must have just found or added the client. The queued
  // flag keeps a client from standing in ready_ twice.
  Client& client = *clients_.at(id);
  if (client.queued)
    return;
  client.queued = true;
  ready_.push_back(id);
  if (!pump_timer_.isActive())
    pump_timer_.start();
}

void RigctlServer::Pump() {
  // Should driving the receiver ever run the event loop, the commands still
  // go one after the other: the outer round carries on with them.
  if (pumping_)
    return;
  const QScopedValueRollback<bool> pumping(pumping_, true);
  QElapsedTimer turn;
  turn.start();
  int budget = kLinesPerTurn;
  // The time is checked only between clients, so one slow command can overrun the turn. A client
  // without a complete line costs no budget.
  while (budget > 0 && !ready_.empty() && turn.nsecsElapsed() < turn_ns_) {
    const std::uint64_t id = ready_.front();
    ready_.pop_front();
    Client* client = Find(id);
    if (client == nullptr)
      continue;
    // Cleared before the work, so that a signal arriving meanwhile can queue the client again.
    client->queued = false;
    // A client with too many unread answers is resumed by bytesWritten.
    if (client->closing || (!client->gone && client->socket->bytesToWrite() > kMaxUnsentBytes))
      continue;
    QByteArray line;
    bool too_long = false;
    if (NextLine(*client, &line, &too_long)) {
      --budget;
      const RigctlProtocol::Reply reply =
          too_long
              ? RigctlProtocol::Reply{RigctlProtocol::ErrorReply(RigctlProtocol::kInvalidParameter)}
              : client->protocol.HandleLine(line);
      // Driving the receiver or writing may report a disconnection and so
      // release the client: look it up again after each.
      if ((client = Find(id)) == nullptr)
        continue;
      if (!client->gone && !reply.text.isEmpty()) {
        client->socket->write(reply.text);
        // On its way now, not a turn of the event loop later.
        client->socket->flush();
        if ((client = Find(id)) == nullptr)
          continue;
      }
      if (reply.close) {
        // Set before disconnecting, so that OnDisconnected releases the client at once. Clearing
        // the buffer drops commands sent after the quit.
        client->closing = true;
        client->buffer.clear();
        if (client->gone) {
          Release(id);
        } else {
          client->socket->disconnectFromHost();  // released when it has closed
        }
        continue;
      }
    }
    // Back to the end of the queue: if A has three lines and B one, they run as A, B, A, A.
    if (HasWork(*client)) {
      Schedule(id);
    } else if (client->gone) {
      Release(id);
    }
  }
  // An event loop run by a command may have used up the timer while pumping_ turned that call
  // away; without this start the remaining clients would wait.
  if (!ready_.empty())
    pump_timer_.start();
}

// Takes the next non-blank line from the buffer. True with too_long set means a line to refuse,
// with `line` untouched; false means that no complete line is there yet.
bool RigctlServer::NextLine(Client& client, QByteArray* line, bool* too_long) {
  for (;;) {
    qsizetype end = -1;
    for (qsizetype i = 0; i < client.buffer.size(); ++i) {
      if (client.buffer[i] == '\n' || client.buffer[i] == '\r') {
        end = i;
        break;
      }
    }
    if (end >= 0) {
      QByteArray text = client.buffer.left(end);
      client.buffer.remove(0, end + 1);
      if (client.discarding) {
        client.discarding = false;  // the end of the long line
        continue;
      }
      if (text.size() > kMaxLineLength) {
        *too_long = true;
        return true;
      }
      if (text.trimmed().isEmpty())
        continue;  // blank lines and the LF of CRLF
      *line = std::move(text);
      return true;
    }
    // With 3000 bytes and no line end, the buffer is emptied and the error reported once; the
    // rest, up to the next CR or LF, is then dropped without another answer.
    if (client.buffer.size() > kMaxLineLength) {
      client.buffer.clear();
      if (!client.discarding) {
        client.discarding = true;
        *too_long = true;
        return true;
      }
    }
    if (client.gone || client.socket->bytesAvailable() == 0)
      return false;
    // At most 1024 bytes are buffered here, so a chunk brings the buffer to 5120 at most.
    client.buffer += client.socket->read(kReadChunk);
  }
}

// A partial line of up to 1024 bytes is not work; otherwise Pump would queue the client again and
// again while nothing new arrives.
bool RigctlServer::HasWork(const Client& client) const {
  if (client.closing)
    return false;
  if (client.buffer.contains('\n') || client.buffer.contains('\r') ||
      client.buffer.size() > kMaxLineLength)
    return true;
  return !client.gone && client.socket->bytesAvailable() > 0;
}

void RigctlServer::Release(std::uint64_t id) {
  const auto it = clients_.find(id);
  if (it == clients_.end())
    return;
  // Out of the map before the socket is touched, so a nested call finds nothing. An id still in
  // ready_ is skipped by Pump.
  const std::unique_ptr<Client> client = std::move(it->second);
  clients_.erase(it);
  QTcpSocket* socket = client->socket;
  // Disconnected first, or abort() would call back into OnDisconnected. deleteLater is needed
  // because this may run inside one of the socket's own signals.
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  EmitState();
}

bool RigctlServer::MakeRoom(const QHostAddress& peer) {
  int of_peer = 0;
  for (const auto& [id, client] : clients_) {
    if (client->peer.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4))
      ++of_peer;
  }
  std::uint64_t victim = 0;
  // The peer's own limit comes first: at the default of 16, a seventeenth connection closes that
  // peer's longest idle one, even when other places are free.
  if (of_peer >= max_clients_per_peer_) {
    victim = LongestIdle(&peer);
  } else if (ClientCount() >= max_clients_) {
    victim = LongestIdle(nullptr);
  } else {
    return true;
  }
  if (victim == 0)
    return false;
  Release(victim);
  return true;
}

// Ids start at 1, which leaves 0 free to mean none. On equal times the lower id wins, as the map
// is walked in ascending order.
std::uint64_t RigctlServer::LongestIdle(const QHostAddress* peer) const {
  std::uint64_t found = 0;
  qint64 earliest = 0;
  for (const auto& [id, client] : clients_) {
    if (peer != nullptr && !client->peer.isEqual(*peer, QHostAddress::ConvertV4MappedToIPv4))
      continue;
    if (found == 0 || client->heard_ns < earliest) {
      found = id;
      earliest = client->heard_ns;
    }
  }
  return found;
}

void RigctlServer::CloseAll() {
  ready_.clear();
  pump_timer_.stop();
  // Starts from begin() each time, because Release erases the entry and emits a signal.
  while (!clients_.empty())
    Release(clients_.begin()->first);
}

void RigctlServer::EmitState() {
  if (quiet_)
    return;
  const bool listening = IsListening();
  const QString address = listening ? Address().toString() : QString();
  const quint16 port = listening ? Port() : 0;
  const int clients = ClientCount();
  if (listening == last_listening_ && address == last_address_ && port == last_port_ &&
      clients == last_clients_)
    return;
  // Stored before emitting, so that a slot which changes the server again is compared with the new
  // state. last_clients_ starts at -1, which lets the first report through.
  last_listening_ = listening;
  last_address_ = address;
  last_port_ = port;
  last_clients_ = clients;
  emit StateChanged(listening, address, port, clients);
}

QString RigctlServer::ListenErrorText(const QHostAddress& address, std::uint16_t port) const {
  QString reason;
  switch (server_->serverError()) {
    case QAbstractSocket::AddressInUseError:
      reason = QStringLiteral("порт уже занят другой программой (например, rigctld)");
      break;
    case QAbstractSocket::SocketAddressNotAvailableError:
      reason = QStringLiteral("этот адрес не принадлежит ни одной сети компьютера");
      break;
    case QAbstractSocket::SocketAccessError:
      reason = QStringLiteral("нет прав (порты ниже 1024 открывает только администратор)");
      break;
    case QAbstractSocket::UnsupportedSocketOperationError:
      reason = QStringLiteral("система не поддерживает этот вид адреса");
      break;
    default:
      reason = server_->errorString();
      break;
  }
  // The reason is filled in last, so a percent sign in a system message is not taken for a
  // placeholder.
  return QStringLiteral(
             "Не удалось запустить сервер удалённого управления (адрес %1, порт %2): %3.")
      .arg(address.toString())
      .arg(port)
      .arg(reason);
}
