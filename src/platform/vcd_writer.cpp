/*
 * Builds the dump in a memory buffer and writes it to the file in larger pieces. The calls must
 * come in order: Open, AddSignal for the signals, Begin once, then Sample and Flush. values_ holds
 * the last recorded levels and decides what counts as a change, while last_time_ only grows after
 * Begin, which keeps the stamps in order. After a failed open or write ok_ is false, and Sample
 * and Flush do nothing.
 */
#include "platform/vcd_writer.h"

#include <QDateTime>

namespace {

char ValueChar(int value) {
  return value < 0 ? 'x' : (value != 0 ? '1' : '0');
}

}  // namespace

VcdWriter::~VcdWriter() {
  // Covers an owner that did not flush: changes still pending get a closing stamp one microsecond
  // after the last one.
  if (ok_)
    Flush(last_time_);
}

bool VcdWriter::Open(const QString& path, QString* error) {
  path_ = path;
  file_.setFileName(path);
  ok_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (!ok_ && error != nullptr) {
    *error = QStringLiteral(
                 "Не удалось создать файл записи шины %1: %2.\n"
                 "Программа работает без записи.")
                 .arg(path, file_.errorString());
  }
  return ok_;
}

void VcdWriter::AddSignal(const QString& name) {
  names_.append(name);
}

QByteArray VcdWriter::Code(int index) {
  // Identifiers are printable characters from '!' on; two of them past 94.
  QByteArray code;
  do {
    // The least significant digit comes first: index 93 gives ~ and index 94 gives !".
    code.append(static_cast<char>('!' + index % 94));
    index /= 94;
  } while (index > 0);
  return code;
}

void VcdWriter::Begin(const std::vector<int>& initial) {
  values_ = initial;
  // Signals without an initial value start as x and surplus values are cut off, so values_ matches
  // names_ from here on.
  values_.resize(static_cast<std::size_t>(names_.size()), -1);
  buffer_ += "$date " + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + " $end\n";
  buffer_ += "$version vexa $end\n";
  buffer_ += "$comment printer-port lines at the connector, named by their roles $end\n";
  buffer_ += "$timescale 1us $end\n$scope module lpt $end\n";
  for (int i = 0; i < names_.size(); ++i)
    buffer_ += "$var wire 1 " + Code(i) + ' ' + names_[i].toUtf8() + " $end\n";
  buffer_ += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
  for (std::size_t i = 0; i < values_.size(); ++i)
    buffer_ += ValueChar(values_[i]) + Code(static_cast<int>(i)) + '\n';
  buffer_ += "$end\n";
  last_time_ = 0;
  changed_since_flush_ = true;  // the initial values need a timestamp after them too
  WriteOut();
}

void VcdWriter::Sample(std::int64_t time_us, const std::vector<int>& values) {
  if (!ok_)
    return;
  bool stamped = false;
  for (std::size_t i = 0; i < values_.size() && i < values.size(); ++i) {
    if (values[i] == values_[i])
      continue;
    if (!stamped) {
      // With last_time_ at 10, two changing samples both taken at 10 are stamped 11 and 12; a
      // clock that steps back is handled alike.
      last_time_ = time_us > last_time_ ? time_us : last_time_ + 1;
      buffer_ += '#' + QByteArray::number(static_cast<qint64>(last_time_)) + '\n';
      stamped = true;
    }
    values_[i] = values[i];
    buffer_ += ValueChar(values[i]) + Code(static_cast<int>(i)) + '\n';
  }
  changed_since_flush_ = changed_since_flush_ || stamped;
  if (buffer_.size() >= 65536)
    WriteOut();
}

void VcdWriter::Flush(std::int64_t time_us) {
  if (!ok_)
    return;
  // Without a change since the last flush no stamp is added, so repeated calls do not lengthen the
  // dump.
  if (changed_since_flush_) {
    last_time_ = time_us > last_time_ ? time_us : last_time_ + 1;
    buffer_ += '#' + QByteArray::number(static_cast<qint64>(last_time_)) + '\n';
    changed_since_flush_ = false;
  }
  WriteOut();
  file_.flush();
}

void VcdWriter::WriteOut() {
  if (buffer_.isEmpty())
    return;
  if (file_.write(buffer_) != buffer_.size())
    ok_ = false;  // a full disk ends the trace, never the program
  buffer_.clear();
}
